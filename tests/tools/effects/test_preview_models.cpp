// The preview's models and helpers: the composition checks of monsters and
// players, the dummy targets, the camera rig's binding to the attacker and
// the circle gizmo.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/framework/LoadErrors.h"
#include "config/model/DataPart.h"
#include "config/model/DataParttype.h"
#include "config/profession/DataProfession.h"
#include "config/profession/DataProfessionskeleton.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "presentation/rig/RpgCharacterController.h"
#include "tests/config/CharacterRows.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/catalogue/CharInfo.h"
#include "tools/effects/preview/AutoAttachRpgController.h"
#include "tools/effects/preview/GizmosCircle.h"
#include "tools/effects/preview/PreviewScene.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/tree/EffectFileReader.h"

namespace {

using Effector::Helper;
using EffectorCfg::Model::DataPart;
using EffectorCfg::Model::DataParttype;
using EffectorCfg::Profession::DataProfessionskeleton;

// Part types (ids 11 to 14), parts 1 to 6 and the skeletons of profession 3
// (male 5, female none).
class CompositionTest : public ::testing::Test {
protected:
    // The underlying type matches the id lists handed to the compose functions, so the enumerators
    // can be used in them without a cast.
    enum : std::int32_t { kHair = 11, kFace = 12, kEquipBody = 13, kEntire = 14 };
    // Numbering starts at 1 and counts up, which makes kSkeletonPart 5 and kOtherPart 6. In the
    // skeleton row 0 stands for no part, so no part here may have that id.
    enum : std::int32_t { kHairPart = 1, kFacePart, kBodyPart, kWholePart, kSkeletonPart, kOtherPart };

    // Fills the three static tables that the compose checks read: part types, then the parts that
    // name a type, then the skeleton row that names a part. Resolve comes last, when the rows it
    // works on are loaded.
    CompositionTest() {
        Config::LoadErrors errors;
        tabletest::LoadRows<DataParttype>(errors,
                                          std::vector<tabletest::ParttypeRow>{{kHair, "Hair"},
                                                                              {kFace, "Face"},
                                                                              {kEquipBody, "EquipBody"},
                                                                              {kEntire, "Entire"},
                                                                              {15, "Skeleton"},
                                                                              {16, "Weapon"}});
        tabletest::LoadRows<DataPart>(errors,
                                      std::vector<tabletest::PartRow>{{kHairPart, "a/hair", kHair},
                                                                      {kFacePart, "a/face", kFace},
                                                                      {kBodyPart, "a/body", kEquipBody},
                                                                      {kWholePart, "a/whole", kEntire},
                                                                      {kSkeletonPart, "a/skel", 15},
                                                                      {kOtherPart, "a/sword", 16}});
        // One row: profession 3, the male skeleton part, 0 for the missing female one, then eight
        // zeros for the remaining columns. The column order matters, since the builder takes
        // values by position.
        tabletest::LoadWith<DataProfessionskeleton>(errors, 1, [](tabletest::RowBuilder& b, std::size_t) {
            b.I(3).I(kSkeletonPart).I(0);
            for (int i = 0; i < 8; ++i)
                b.I(0);
        });
        DataProfessionskeleton::Resolve(errors);
        profession.Id = 3;
    }
    // The tables are static and would outlive the fixture, so their rows are dropped here, in the
    // reverse order of loading.
    ~CompositionTest() override {
        DataProfessionskeleton::_reset();
        DataPart::_reset();
        DataParttype::_reset();
    }

    // An id without a row still takes a place in the list. The case with part 99 depends on this:
    // its list has four entries and passes the count check, then fails for want of a body.
    static std::vector<const DataPart*> Parts(std::initializer_list<std::int32_t> ids) {
        std::vector<const DataPart*> parts;
        for (std::int32_t id : ids)
            parts.push_back(DataPart::Get(id));
        return parts;
    }

    EffectorCfg::Profession::DataProfession profession;
};

// ComposeMonster returns null in each of these cases, even for a valid list, so the log is what
// tells them apart. A valid list logs nothing, and each rejected one logs exactly one error.
TEST_F(CompositionTest, AMonsterIsMadeOfExactlyOneWholeModelPart) {
    const struct {
        std::vector<std::int32_t> ids;
        std::vector<std::string> errors;
    } cases[] = {
        {{kWholePart}, {}},  // composed by the editor side: none, silently
        {{kHairPart}, {"Helper.ComposeMonster wrong parttype " + std::to_string(kHair)}},
        {{}, {"Helper.ComposeMonster wrong param"}},
        {{kWholePart, kWholePart}, {"Helper.ComposeMonster wrong param"}},
        {{99}, {"Helper.ComposeMonster wrong param: no model.part row 99"}},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the messages of earlier cases out of the comparison.
        engine::LogCapture log;
        EXPECT_EQ(Helper::ComposeMonster(c.ids), nullptr);
        EXPECT_EQ(log.Texts(engine::LogType::Error), c.errors) << c.ids.size();
        // The count over all log types equals the count of errors, so a case may not add a warning
        // or plain message either.
        EXPECT_EQ(log.Texts().size(), c.errors.size());
    }
}

// As with monsters, the result is null throughout and the error text shows which check stopped the
// call. Three parts are refused for their number even when hair, face and body are among them;
// four parts without a face or a body get the other message.
TEST_F(CompositionTest, APlayerNeedsFourPartsWithHairFaceAndBody) {
    // The text ends where the flag is printed, so a case appends "True" for a male player.
    const std::string missing = "Helper.ComposeAvatar can not get hair, face, or equip! prof:3 isMale:";
    const struct {
        std::vector<const DataPart*> parts;
        bool isMale;
        std::vector<std::string> errors;
    } cases[] = {
        {Parts({kHairPart, kFacePart, kBodyPart, kOtherPart}), true, {}},
        // A later part of a type replaces the earlier one; other types are ignored.
        {Parts({kFacePart, kHairPart, kFacePart, kBodyPart}), true, {}},
        {Parts({kHairPart, kFacePart, kBodyPart}), true, {"Helper.ComposeAvatar wrong param"}},
        {{}, true, {"Helper.ComposeAvatar wrong param"}},
        {Parts({kHairPart, kBodyPart, kOtherPart, kWholePart}), true, {missing + "True"}},
        {Parts({kHairPart, kFacePart, 99, kOtherPart}), true, {missing + "True"}},  // a part without a row
        // Profession 3 has no female skeleton.
        {Parts({kHairPart, kFacePart, kBodyPart, kOtherPart}),
         false,
         {"Helper.ComposeAvatar wrong param: profession 3 has no female skeleton part"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(Helper::ComposeAvatar(&profession, c.isMale, c.parts), nullptr);
        EXPECT_EQ(log.Texts(engine::LogType::Error), c.errors) << "case " << n++;
    }

    EffectorCfg::Profession::DataProfession stranger;
    stranger.Id = 8;  // no skeleton row
    // One capture spans both calls, so the expected errors stand in call order: the profession
    // without a skeleton row first, then the null profession.
    engine::LogCapture log;
    EXPECT_EQ(Helper::ComposeAvatar(&stranger, true, Parts({kHairPart, kFacePart, kBodyPart, kOtherPart})),
              nullptr);
    EXPECT_EQ(Helper::ComposeAvatar(nullptr, true, Parts({kHairPart, kFacePart, kBodyPart, kOtherPart})),
              nullptr);
    EXPECT_EQ(
        log.Texts(engine::LogType::Error),
        (std::vector<std::string>{"Helper.ComposeAvatar wrong param: profession 8 has no male skeleton part",
                                  "Helper.ComposeAvatar wrong param: no profession"}));
}

// The dummies live under one container that is found by name. Tests script the random draws to
// make placing and choosing repeatable.
class DefencerTest : public effecttest::EffectTest {
protected:
    // The script is static state. Draws left over from one test would otherwise be handed to the
    // next one that asks for a random number.
    ~DefencerTest() override { engine::Random::ClearScript(); }

    // Looks the container up anew on each call, so a test can see it missing before the first
    // dummy and present afterwards.
    engine::GameObject* Container() { return engine::GameObject::Find(Helper::DEFENCER_CONTAINER_NAME); }
    // Fills in the model template alone; the other fields keep their defaults.
    static Effector::CharInfo Character(const std::string& modelTemplate) {
        Effector::CharInfo c;
        c.modelTemplate = modelTemplate;
        return c;
    }
};

// The scripted draws 0, 1 and 0.5 are spread over distances from 2.5 to 5, so the dummies stand at
// z = 2.5, 5 and 2.5 + 0.5 × 2.5 = 3.75.
TEST_F(DefencerTest, DummiesStandOnTheZAxisFacingTheOrigin) {
    // The template stands away from the origin on purpose. A copy that kept the template's
    // position would fail the checks for x = 0 and y = 0.
    Template("Assets/Models/Wolf.prefab", "wolf")->transform()->SetPosition(engine::Vec3(7, 1, 7));
    EXPECT_EQ(Container(), nullptr);
    engine::Random::Script({0.0f, 1.0f, 0.5f});
    std::vector<engine::GameObject*> dummies;
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i)
        dummies.push_back(Helper::CreateDefencer(Character("models/wolf")));
    // Each creation logs the model name as it was passed in, without folder or extension.
    EXPECT_EQ(log.Texts(engine::LogType::Log), std::vector<std::string>(3, "models/wolf"));

    engine::GameObject* container = Container();
    ASSERT_NE(container, nullptr);  // made at the scene root on first use, then reused
    EXPECT_EQ(container->transform()->parent(), nullptr);
    ASSERT_EQ(container->transform()->childCount(), 3);
    const float expected[] = {2.5f, 5.0f, 3.75f};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* d = dummies[i];
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->transform()->parent(), container->transform());
        EXPECT_TRUE(d->activeInHierarchy());
        const engine::Vec3 at = d->transform()->position();
        EXPECT_NEAR(at.x, 0.0f, 1e-6f);
        EXPECT_NEAR(at.y, 0.0f, 1e-6f);
        EXPECT_NEAR(at.z, expected[i], 1e-6f);
        // The dummies stand at positive z, so looking at the origin means a forward vector of -z.
        const engine::Vec3 facing = d->transform()->forward();
        EXPECT_NEAR(facing.z, -1.0f, 1e-5f) << "dummy " << i << " faces the origin";
    }
}

// The name "models/ghost" is looked up as "assets/models/ghost.prefab", which is the path the
// error shows. The container exists afterwards even though no dummy was made, so its presence
// alone does not mean there is a target.
TEST_F(DefencerTest, ATemplateThatDidNotLoadGivesNoDummy) {
    engine::LogCapture log;
    EXPECT_EQ(Helper::CreateDefencer(Character("models/ghost")), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"dummy target: no model template at assets/models/ghost.prefab"}));
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Container()->transform()->childCount(), 0);
}

// A missing container and an empty one both give null, so a caller has to be ready for having no
// target at all.
TEST_F(DefencerTest, OneDummyIsDrawnAmongTheContainersChildren) {
    EXPECT_EQ(Helper::FindOneDefencer(), nullptr);  // no container
    engine::GameObject* container = world.CreateGameObject(Helper::DEFENCER_CONTAINER_NAME);
    EXPECT_EQ(Helper::FindOneDefencer(), nullptr);  // an empty one

    engine::GameObject* only = world.CreateGameObject("only");
    only->transform()->SetParent(container->transform(), false);
    // With one child each draw must give that child. The draw of 1.0 is the edge case: scaled by
    // the count it would be index 1, one past the end.
    engine::Random::Script({0.0f, 0.99f, 1.0f});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Helper::FindOneDefencer(), only);

    engine::GameObject* second = world.CreateGameObject("second");
    second->transform()->SetParent(container->transform(), false);
    engine::GameObject* grandchild = world.CreateGameObject("grandchild");  // not a dummy of its own
    grandchild->transform()->SetParent(second->transform(), false);
    // With two children the draws 0.4 and 0.6 fall into the first and second half, and 1.0 is held
    // at the last child. If the grandchild were counted, 0.4 × 3 = 1.2 would pick the second
    // instead of the first.
    engine::Random::Script({0.4f, 0.6f, 1.0f});
    EXPECT_EQ(Helper::FindOneDefencer(), only);
    EXPECT_EQ(Helper::FindOneDefencer(), second);
    EXPECT_EQ(Helper::FindOneDefencer(), second);
}

// Sets up a rig that carries the controller and the component which binds it. The binding happens
// while the world ticks, so a test changes the effect or the player first, ticks once and then
// looks at controller->Player.
class RigBindingTest : public effecttest::EffectTest {
protected:
    // The camera is made the rig's first child and "Player" the second, so a binding that took the
    // first child instead of searching by name would fail.
    RigBindingTest() {
        rig = world.CreateGameObject("RpgCharacterController");
        controller = rig->AddComponent<RpgCharacterController>();
        rig->AddComponent<Effector::AutoAttachRpgController>();
        world.CreateGameObject("Camera")->transform()->SetParent(rig->transform(), false);
        own = world.CreateGameObject("Player");
        own->transform()->SetParent(rig->transform(), false);
    }
    // An attacker template with clip animation, whose clips "Run01" and
    // "Stand01" are in the asset store where the track group looks for them.
    void ClipAnimatedAttacker() {
        attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
        attackerTemplate->AddComponent<engine::Animation>()->AddClip("Run01");
        // The speed marks the template's own clip. A clip added in its place would not carry this
        // value, which lets a test see whether "Run01" was replaced.
        attackerTemplate->GetComponent<engine::Animation>()->GetClip("Run01")->speed = 2.0f;
        // The clips lie in a folder named after the model file without its extension. A test has
        // to give the group the asset path "Assets/Models/Hero.prefab" for them to be found.
        for (const char* clip : {"Run01", "Stand01"})
            Store().RegisterAsset(std::string("Assets/Models/Hero/") + clip + ".anim",
                                  std::make_shared<engine::AnimationClip>(clip));
    }
    // Reads the clips from the attacker of the effect that is open now, so the result changes once
    // a test opens another effect.
    std::vector<std::string> ClipNames() const {
        std::vector<std::string> names;
        for (const auto& state : Attacker()->GetComponent<engine::Animation>()->clips())
            names.push_back(state.name);
        return names;
    }

    engine::GameObject* rig = nullptr;
    RpgCharacterController* controller = nullptr;
    engine::GameObject* own = nullptr;  // The rig's own child "Player".
};

// The rig's own child is the fallback in two cases: no effect is open, or the open one has no
// actor.
TEST_F(RigBindingTest, WithoutAnEffectTheRigDrivesItsOwnPlayer) {
    world.Tick(0.02f);
    EXPECT_EQ(controller->Player.Get(), own->transform());

    // An effect without an actor changes nothing either.
    group = Effector::EffectorTrackGroup::makeSkeleton(1, "empty", nullptr);
    // The player is cleared so that the next tick has to bind it again; otherwise the binding from
    // the first tick would satisfy the check.
    controller->Player = nullptr;
    world.Tick(0.02f);
    EXPECT_EQ(controller->Player.Get(), own->transform());

    // No child of that name: the player is left as it is.
    own->SetName("Someone");
    controller->Player = nullptr;
    world.Tick(0.02f);
    EXPECT_EQ(controller->Player.Get(), nullptr);
}

// The first effect has an asset path and its attacker gets "Stand01". The second attacker is a new
// copy of the same template, so it has "Run01" from there and nothing more.
TEST_F(RigBindingTest, TheAttackerIsBoundAndGivenTheMissingClips) {
    ClipAnimatedAttacker();
    MakeEffect();
    // The path is set before the tick, because the clips are looked up when the attacker is bound.
    group->attackerAssetPath = "Assets/Models/Hero.prefab";
    world.Tick(0.02f);
    EXPECT_EQ(controller->Player.Get(), group->Actor());
    // "Run01" was there already (kept as it was); "Stand01" was loaded.
    EXPECT_EQ(ClipNames(), (std::vector<std::string>{"Run01", "Stand01"}));
    // The value set on the template is still there, so the clip was kept and not loaded over.
    EXPECT_FLOAT_EQ(Attacker()->GetComponent<engine::Animation>()->GetClip("Run01")->speed, 2.0f);

    // Opening another effect hands its attacker over on the next frame.
    engine::Transform* first = group->Actor();
    // MakeEffect replaces group and destroys the old cutscene, which is why the old actor was
    // taken beforehand. That pointer is compared by address below and must not be followed.
    MakeEffect(1002, "ice");
    world.Tick(0.02f);  // the old cutscene is destroyed at once; the new one is found
    EXPECT_NE(group->Actor(), first);
    EXPECT_EQ(controller->Player.Get(), group->Actor());
    // Its clips come from where its track group looks: nothing there without an asset path.
    EXPECT_EQ(ClipNames(), (std::vector<std::string>{"Run01"}));
}

TEST_F(RigBindingTest, AnAnimatorAttackerGetsNoClips) {
    ClipAnimatedAttacker();
    // The animator is added to the template before MakeEffect, so the attacker made from it has
    // both components. "Stand01" is in the store and the path is set, which leaves the animator as
    // the reason that no clip is added.
    attackerTemplate->AddComponent<engine::Animator>();
    MakeEffect();
    group->attackerAssetPath = "Assets/Models/Hero.prefab";
    world.Tick(0.02f);
    EXPECT_EQ(controller->Player.Get(), group->Actor());
    EXPECT_EQ(ClipNames(), (std::vector<std::string>{"Run01"}));
}

TEST(PreviewScene, TheRigFollowsTheOpenedEffect) {
    effecttest::SettingsGuard settings;
    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string("<EffectBuff effectId='7' effectBuffTemplateName='t'><EffectBuffTemplate "
                             "time='0' duration='1'/></EffectBuff>"));
    engine::World world;
    // The scene is built first because the effect opened next needs the scene's attacker template.
    const Effector::Preview::PreviewScene scene = Effector::Preview::BuildPreviewScene(world, document);
    Effector::EffectorTrackGroup* opened =
        Effector::ReadEffectDocument(document, "7_t.xml", scene.attackerTemplate);
    ASSERT_NE(opened->Actor(), nullptr);
    // Nothing here hands the opened effect to the rig. The tick makes the rig find it, as in the
    // editor after a file is opened.
    world.Tick(0.02f);
    EXPECT_EQ(scene.rig->GetComponent<RpgCharacterController>()->Player.Get(), opened->Actor());
}

// The circle draws in the space of another object's transform, which stands at (1, 2, 3) with a
// yaw of 90 degrees. Position and turn both differ from the identity, so a circle that ignored the
// transform would be noticed.
class CircleTest : public effecttest::EffectTest {
protected:
    // The editor flag is static. It is saved in the initialiser, before the body switches it on,
    // so that the destructor can put the old value back.
    CircleTest() : wasEditor(engine::Application::isEditor) {
        engine::Application::isEditor = true;
        space = world.CreateGameObject("space");
        space->transform()->SetPosition(engine::Vec3(1, 2, 3));
        space->transform()->SetRotation(engine::Euler(0, 90, 0));
        circle = world.CreateGameObject("circle")->AddComponent<Effector::GizmosCircle>();
        circle->m_Transform = space->transform();
        circle->m_Radius = 2.0f;
    }
    ~CircleTest() override { engine::Application::isEditor = wasEditor; }

    // The lines drawn by the circle alone, with the colour and matrix restored after.
    std::vector<engine::GizmoCommand> Draw() {
        // Commands are recorded in a static list, so the lines of an earlier call have to go
        // before this one is measured.
        engine::Gizmos::Clear();
        // A matrix of scale 3 and the colour blue are values the circle would not set itself.
        // Finding them unchanged afterwards shows that they were restored and not merely reset to
        // defaults.
        const engine::Mat4 before = engine::Mat4(3.0f);
        engine::Gizmos::matrix = before;
        engine::Gizmos::color = engine::Color::blue();
        circle->OnDrawGizmos();
        EXPECT_EQ(engine::Gizmos::matrix, before);
        EXPECT_EQ(engine::Gizmos::color, engine::Color::blue());
        // Back to the identity and white, so that the marks set above do not reach later drawing.
        engine::Gizmos::matrix = engine::Mat4(1.0f);
        engine::Gizmos::color = engine::Color::white();
        return engine::Gizmos::Commands();
    }

    bool wasEditor;
    engine::GameObject* space = nullptr;
    Effector::GizmosCircle* circle = nullptr;
};

// The first point, at angle 0, draws nothing by itself. Each later point is joined to the one
// before it, and at the end one line joins the first point to the last.
TEST_F(CircleTest, ARingOfLinesInTheTransformsSpaceClosedFromFirstToLast) {
    const std::vector<engine::GizmoCommand> lines = Draw();
    ASSERT_EQ(lines.size(), 63u);  // 63 points at 0, 0.1 ... 6.2: 62 lines and the closing one
    // Stops before the closing line, which starts at the first point and not at the end of its
    // predecessor.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const engine::GizmoCommand& l = lines[i];
        EXPECT_EQ(l.shape, engine::GizmoShape::Line);
        EXPECT_EQ(l.color, engine::Color::red());
        EXPECT_EQ(l.matrix, space->transform()->localToWorldMatrix());
        if (i > 0) {
            EXPECT_EQ(l.a, lines[i - 1].b);
        }
        // The recorded points are local: the circle lies in the local xz plane with radius 2, and
        // the matrix takes it to the world.
        EXPECT_NEAR(std::hypot(l.b.x, l.b.z), 2.0f, 1e-5f);
        EXPECT_EQ(l.b.y, 0.0f);
    }
    EXPECT_EQ(lines[0].a, engine::Vec3(2, 0, 0));
    const engine::GizmoCommand& closing = lines.back();
    EXPECT_EQ(closing.a, engine::Vec3(2, 0, 0));
    // Index 61 is the last of the 62 joining lines, so its end is the point at angle 6.2.
    EXPECT_EQ(closing.b, lines[61].b);
    EXPECT_NEAR(closing.b.x, 2.0f * std::cos(6.2f), 1e-4f);
    EXPECT_NEAR(closing.b.z, 2.0f * std::sin(6.2f), 1e-4f);
    // The first point in world space: local +x turned by the yaw to -z, then moved.
    const engine::Vec3 start = closing.World(closing.a);
    // The point (2, 0, 0) turned by 90 degrees is (0, 0, -2); moved by (1, 2, 3) it becomes (1, 2,
    // 1).
    EXPECT_NEAR(start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(start.z, 1.0f, 1e-5f);

    circle->SetColor(engine::Color::green());
    EXPECT_EQ(Draw().front().color, engine::Color::green());
}

// With a step of 0 the angle would not advance, and with -1 it would run away from the end of the
// circle, so drawing could not finish. The smallest step is written back to m_Theta, where a later
// draw finds it.
TEST_F(CircleTest, AStepBelowTheSmallestIsRaisedToItAndKept) {
    for (float theta : {0.0f, -1.0f}) {
        circle->m_Theta = theta;
        const std::vector<engine::GizmoCommand> lines = Draw();
        EXPECT_EQ(circle->m_Theta, Effector::GizmosCircle::kMinTheta);
        // The angle runs in 32-bit steps of 0.0001 (which drift below 2 pi / 0.0001
        // of them): each point joined to the one before, and the closing line.
        std::size_t points = 0;
        // Repeats the additions instead of dividing, because the rounding of each 32-bit sum
        // changes how many steps fit.
        for (float a = 0.0f; a < 6.2831855f; a += 0.0001f)
            ++points;
        // The points give one joining line fewer than their number, and the closing line makes up
        // the difference.
        EXPECT_EQ(lines.size(), points);
        EXPECT_GT(points, 62800u);
        EXPECT_EQ(lines.back().a, engine::Vec3(2, 0, 0));
        // The second line starts at the second point, one step from angle 0, where z is 2 ×
        // sin(0.0001), about 0.0002.
        EXPECT_NEAR(lines[1].a.z, 2.0f * std::sin(0.0001f), 1e-7f);
    }
}

TEST_F(CircleTest, NothingIsDrawnWithoutATransformOrWhileDisabled) {
    circle->SetEnabled(false);
    EXPECT_TRUE(Draw().empty());
    // Enabled again first, so that the missing transform is the one reason left for drawing
    // nothing.
    circle->SetEnabled(true);
    circle->m_Transform = nullptr;
    EXPECT_TRUE(Draw().empty());

    // Started without a transform it fails, and the editor's pass draws nothing.
    engine::LogCapture log;
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains("Transform is NULL."));
    // The last Draw left the command list empty, so a line found afterwards would have come from
    // this pass.
    world.DrawGizmos();
    EXPECT_TRUE(engine::Gizmos::Commands().empty());
}

}  // namespace
