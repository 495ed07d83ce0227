// The effect-object and missile nodes: placing, binding and keeping their
// copy, the missile motions with the drag curve's trail, the missile's end,
// lending the missile's object to its grandchildren, and the "CreateObj"
// attributes both ways with their kept asset paths.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effects/tree/PauseHelper.h"
#include "ui/share/ShareHelpers.h"
#include "ui/sorting/SortingHelpers.h"

namespace {

using namespace Effector;
using engine::Vec3;
using Strings = std::vector<std::string>;

// Compares one component at a time, so a failure names the axis that is off.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The nodes are driven by hand through Trigger, UpdateTime and End, in that order, so a test
// controls the time of each step. The attribute tests instead write nodes into small throwaway
// documents and read them back from there.
class SfxMissileTest : public effecttest::EffectTest {
protected:
    SfxMissileTest() {
        MakeEffect();
        bolt = Template("Assets/Res/Fx/Bolt.prefab", "bolt");
        // The attacker stands at (1, 0, 2) facing +X.
        Attacker()->transform()->SetPosition(Vec3(1, 0, 2));
        // A yaw of 90 degrees takes local +z to world +x and local +x to world -z. The expected
        // positions below follow from this turn.
        Attacker()->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
    }
    engine::Cutscene* cutscene() { return group->cutscene(); }
    // Makes a node with a window from 0 to 1 and the bolt as its template, under top unless a
    // parent is given. A test that needs a node without a template uses Add directly or clears the
    // field.
    template <class T>
    T* Node(EffectorAction* parent = nullptr) {
        T* node = Add<T>(parent ? parent : top, 0.0f, 1.0f);
        node->sfxTemplate = bolt;
        return node;
    }
    // The node's own attributes as one element's markup.
    static std::string Written(EffectorAction& node) {
        pugi::xml_document doc;
        Attrs attrs(doc.append_child("e"), "");
        node.Marshal(attrs);
        return engine::OuterXml(doc.first_child());
    }
    // One attribute as the node writes it; "" when it writes none of that name.
    static std::string WrittenAttr(EffectorAction& node, const char* name) {
        // A missing attribute and an empty one both come back as "" here. Where the difference
        // matters, AttributeNames shows which ones were written.
        pugi::xml_document doc;
        Attrs attrs(doc.append_child("e"), "");
        node.Marshal(attrs);
        return attrs.ele.attribute(name).value();
    }
    // Gives the names in document order, so a test can check the order as well as the set.
    static Strings AttributeNames(EffectorAction& node) {
        pugi::xml_document doc;
        Attrs attrs(doc.append_child("e"), "");
        node.Marshal(attrs);
        Strings names;
        for (pugi::xml_attribute a : doc.first_child().attributes()) names.push_back(a.name());
        return names;
    }
    // The attributes are wrapped into one element. A failed parse ends this helper alone and not
    // the calling test, while an exception from Unmarshal passes through to the caller.
    static void Read(EffectorAction& node, const std::string& attributes) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<e " + attributes + "/>").c_str()));
        Attrs attrs(doc.first_child(), "");
        node.Unmarshal(attrs);
    }
    engine::Transform* Container() { return cutscene()->transform()->Find("runtimeGOContainer"); }
    // Named objects anywhere in the scene.
    std::size_t Count(const std::string& prefix) {
        std::size_t n = 0;
        world.VisitObjects(
            [&](engine::GameObject* go) {
                // An object that is destroyed but still visited is left out of the count.
                if (go->name().starts_with(prefix) && !go->IsDestroyed()) ++n;
                return true;
            },
            true);
        return n;
    }

    engine::GameObject* bolt = nullptr;  // The effect template "res/fx/bolt.prefab".
};

// ---- effect objects

TEST_F(SfxMissileTest, AnEffectObjectIsPlacedOnceAtTheSourceAndKeptAcrossWindows) {
    auto* sfx = Node<PlaySfx>();
    sfx->offset = Vec3(0, 1, 2);
    sfx->yAngle = 30;
    // The scale shows whether the offset is stretched. Turned by the yaw, (0, 1, 2) becomes (2, 1,
    // 0), which added to (1, 0, 2) gives (3, 1, 2); with the scale it would be (5, 2, 2).
    Attacker()->transform()->SetLocalScale(Vec3(2));

    sfx->Trigger(Attacker());
    // Held as a Ref and not as a pointer, so that IsMissing can tell below when the copy was
    // destroyed.
    const engine::Ref<engine::GameObject> copy = sfx->sfxObject();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->parent(), Container());
    EXPECT_EQ(sfx->path, "res/fx/bolt.prefab");
    // The offset is taken in the source's frame without its scale, which is
    // put back.
    ExpectNear(copy->transform()->position(), Vec3(3, 1, 2));
    // The attacker's yaw of 90 degrees and the node's own 30 add up to 120.
    ExpectNear(copy->transform()->localEulerAngles(), Vec3(0, 120, 0), 1e-3f);
    ExpectNear(Attacker()->transform()->localScale(), Vec3(2));
    // Updates leave it where it is.
    Attacker()->transform()->SetPosition(Vec3(0));
    // The attacker now stands at the origin, so a copy that followed it would move to (2, 1, 0).
    sfx->UpdateTime(Attacker(), 0.5f, 0.1f);
    ExpectNear(copy->transform()->position(), Vec3(3, 1, 2));

    // The end hides it; the next window shows the same copy again.
    sfx->End(Attacker());
    EXPECT_FALSE(copy->activeSelf());
    sfx->Trigger(Attacker());
    EXPECT_EQ(sfx->sfxObject(), copy.Get());
    EXPECT_TRUE(copy->activeSelf());

    // A new template rebuilds the copy; no template removes it.
    engine::GameObject* spark = Template("Assets/Res/Fx/Spark.prefab", "spark");
    sfx->sfxTemplate = spark;
    // Setting the field alone changes nothing; the node notices the new template at its next
    // update.
    sfx->UpdateTime(Attacker(), 0.5f, 0.1f);
    EXPECT_TRUE(copy.IsMissing());
    ASSERT_NE(sfx->sfxObject(), nullptr);
    EXPECT_EQ(sfx->sfxObject()->name(), "spark(Clone)");
    EXPECT_EQ(sfx->path, "res/fx/spark.prefab");
    const engine::Ref<engine::GameObject> second = sfx->sfxObject();
    sfx->sfxTemplate = nullptr;
    // The result is false when there is no template to make a copy from, and the copy made earlier
    // is destroyed on the way.
    EXPECT_FALSE(sfx->updateSfx());
    EXPECT_TRUE(second.IsMissing());
    EXPECT_EQ(sfx->sfxObject(), nullptr);
}

// Two separate reasons for making nothing: the node has no template, or it has one but no source
// to be placed at.
TEST_F(SfxMissileTest, WithoutSourceOrTemplateATriggerMakesNothing) {
    auto* sfx = Node<PlaySfx>();
    sfx->sfxTemplate = nullptr;
    sfx->Trigger(Attacker());
    EXPECT_EQ(sfx->sfxObject(), nullptr);

    // A missile grandparent without an object leaves its grandchildren without source.
    auto* missile = Node<PlayMissile>();
    auto* child = Node<PlaySfx>(missile);
    auto* grandchild = Node<PlaySfx>(child);
    // The grandchild has a template and is given the attacker, yet its source is the missile's
    // object. The missile was not triggered, so there is none, and the attacker does not stand in
    // for it.
    grandchild->Trigger(Attacker());
    EXPECT_EQ(grandchild->sfxObject(), nullptr);
}

TEST_F(SfxMissileTest, ABoundEffectFollowsItsBoneAndTurnsWithItOnlyWhenAsked) {
    engine::GameObject* hand = world.CreateGameObject("Bip001 L Hand");
    hand->transform()->SetParent(Attacker()->transform(), false);
    hand->transform()->SetLocalPosition(Vec3(0, 1, 0.5f));
    hand->transform()->SetLocalEulerAngles(Vec3(0, 45, 0));
    Attacker()->transform()->SetLocalScale(Vec3(2));

    // Both passes share one bone, so each pass uses a new node and turns the bone back at its end.
    for (bool followDir : {true, false}) {
        auto* bound = Node<PlaySfxBind>();
        bound->bind = "Bip001 L Hand";
        bound->followDir = followDir;
        bound->offset = Vec3(0, 0, 1);
        bound->Trigger(Attacker());
        ASSERT_NE(bound->sfxObject(), nullptr);
        engine::Transform* copy = bound->sfxObject()->transform();
        // Taken after the trigger and before the bone turns, as the angles that must stay when
        // followDir is off.
        const engine::Vec3 turnedBefore = copy->localEulerAngles();
        hand->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
        bound->UpdateTime(Attacker(), 0.1f, 0.1f);
        // The offset is in world units along the bone (whose scale is the source's).
        ExpectNear(copy->position(), hand->transform()->position() + hand->transform()->forward());
        // Both modes move with the bone, the offset pointing along its current forward. Only the
        // copy's own turn depends on followDir: the attacker's 90 degrees and the bone's 90 make
        // 180.
        if (followDir)
            ExpectNear(copy->localEulerAngles(), Vec3(0, 180, 0), 1e-3f);
        else
            ExpectNear(copy->localEulerAngles(), turnedBefore, 1e-3f);
        hand->transform()->SetLocalEulerAngles(Vec3(0, 45, 0));
    }
    // No bone of that name, or no name: the source itself.
    auto* bound = Node<PlaySfxBind>();
    // No object of this name is below the attacker, so findbind falls back to the source and the
    // effect still has something to follow.
    bound->bind = "wing_point";
    EXPECT_EQ(bound->findbind(Attacker()->transform()), Attacker()->transform());
    bound->bind = "";
    EXPECT_EQ(bound->findbind(Attacker()->transform()), Attacker()->transform());
}

// ---- missile motions

TEST_F(SfxMissileTest, StraightMissilesFlyAlongTheSourcesForwardFromTheOffset) {
    const struct {
        MissileType type;
        Vec3 at2s;
    } cases[] = {
        // forward × (1 × 2 + 0.2 × 0.5 × 4) + offset; the source's position is not added.
        {MissileType::Line, Vec3(2.4f, 1, 0)},
        {MissileType::Chase, Vec3(2.4f, 1, 0)},
        {MissileType::Trap, Vec3(2.4f, 1, 0)},
        // Stays where the trigger placed it: source.TransformPoint(offset).
        {MissileType::Manned, Vec3(1, 1, 2)},
    };
    for (const auto& c : cases) {
        auto* missile = Node<PlayMissile>();
        missile->type = c.type;
        missile->offset = Vec3(0, 1, 0);
        missile->Trigger(Attacker());
        // The distance comes from the elapsed time, not from summing the frame times. Two frames
        // of 0.1 s would carry the missile about 0.2, far short of the 2.4 expected at 2 s.
        missile->UpdateTime(Attacker(), 1.0f, 0.1f);
        missile->UpdateTime(Attacker(), 2.0f, 0.1f);
        ASSERT_TRUE(missile->missilePosition());
        ExpectNear(*missile->missilePosition(), c.at2s);
        missile->End(Attacker());
        // The position is optional and is empty once the missile has ended, so it has to be tested
        // before it is used.
        EXPECT_FALSE(missile->missilePosition());
    }
}

// Steps through 3 s at 30 frames per second and checks that the distance to the aim point does not
// grow from one frame to the next. A missile that flew past the point would fail on the frame
// after it.
TEST_F(SfxMissileTest, ACurvedChaseBendsUpAndClosesOnItsAimPointWithoutOvershooting) {
    auto* missile = Node<PlayMissile>();
    missile->type = MissileType::Chase_Curve;
    missile->speed = 10.0f;
    missile->acc = 0.0f;
    missile->Trigger(Attacker());
    engine::Transform* copy = missile->sfxObject()->transform();
    // No target is set, so the aim point lies straight ahead of the attacker, at the node's
    // distance.
    const Vec3 aim = Vec3(1, 0, 2) + Vec3(1, 0, 0) * missile->distance;
    float last = glm::length(aim - copy->position());
    const float dt = 1.0f / 30.0f;
    for (int frame = 1; frame <= 90; ++frame) {
        missile->UpdateTime(Attacker(), frame * dt, dt);
        const float now = glm::length(aim - copy->position());
        if (frame == 1) {
            EXPECT_GT(copy->position().y, 0.0f);  // turned up by curveAngle
        }
        // The small allowance covers rounding once the missile rests at the aim point.
        EXPECT_LE(now, last + 1e-4f) << frame;
        last = now;
    }
    EXPECT_LT(last, 0.05f);
}

TEST_F(SfxMissileTest, ADragCurveThrowsAnArcAndLeavesATrailUntilItsEnd) {
    const struct {
        std::int32_t angle;
        float hv, vv;
    } launches[] = {{-30, 10.392f, -6.0f}, {45, 8.485f, 8.485f}};
    // The launch speed of 12 is split by the angle: at -30 degrees into 12 × cos 30 = 10.392
    // across and -6 upwards, at 45 degrees into 8.485 for both.
    for (const auto& c : launches) {
        auto* missile = Node<PlayMissile>();
        missile->type = MissileType::Drag_Curve;
        missile->dragAngleTest = c.angle;
        missile->UpdateTime(Attacker(), 0.1f, 0.1f);  // no object yet: nothing moves
        EXPECT_FALSE(missile->bPosInit);
        missile->Trigger(Attacker());
        missile->UpdateTime(Attacker(), 0.1f, 0.1f);
        // The first update with an object prepares the flight and sets the flag; the velocities
        // are valid from then on.
        EXPECT_TRUE(missile->bPosInit);
        EXPECT_NEAR(missile->hv, c.hv, 1e-3f);
        EXPECT_NEAR(missile->vv, c.vv, 1e-3f);
        missile->End(Attacker());
    }

    // The flight starts from the node's own position, taken when it started.
    cutscene()->transform()->SetPosition(Vec3(0, 0, 5));
    auto* missile = Node<PlayMissile>();
    missile->type = MissileType::Drag_Curve;
    missile->offset = Vec3(0, 1, 0);
    // A tick of no length lets the node start. It must come after the cutscene is moved, because
    // initPos is taken at that moment.
    world.Tick(0.0f);
    ExpectNear(missile->initPos, Vec3(0, 0, 5));
    missile->Trigger(Attacker());
    const engine::Ref<engine::GameObject> copy = missile->sfxObject();
    // Each update leaves one marker, so the two calls give cube_1 and cube_2.
    for (float t : {0.5f, 1.0f}) missile->UpdateTime(Attacker(), t, 0.5f);
    // After 1 s the missile has gone 8.485 across and 8.485 - 0.5 × 9.8 = 3.585 up. From (0, 1,
    // 5), the start position with the offset, that leads to about (8.485, 4.585, 5).
    const float hv = 12.0f * std::cos(45 * 3.1415925f / 180), vv = 12.0f * std::sin(45 * 3.1415925f / 180);
    const Vec3 p = Vec3(0, 1, 5) + Vec3(1, 0, 0) * hv + Vec3(0, 1, 0) * (vv - 4.9f);
    ExpectNear(copy->transform()->position(), p, 1e-3f);
    ASSERT_EQ(missile->tempList.size(), 2u);
    EXPECT_EQ(missile->tempList[0]->name(), "cube_1");
    EXPECT_EQ(missile->tempList[1]->name(), "cube_2");
    ExpectNear(missile->tempList[1]->transform()->position(), p, 1e-3f);
    ExpectNear(missile->tempList[1]->transform()->localScale(), Vec3(0.1f));
    EXPECT_NE(missile->tempList[1]->GetComponent<engine::SphereCollider>(), nullptr);

    // The capture starts right before End, so the single line it holds was logged there.
    engine::LogCapture log;
    missile->End(Attacker());
    // The distances travelled from the start, horizontal then vertical.
    ASSERT_EQ(log.Texts(engine::LogType::Log).size(), 1u);
    const std::string line = log.Texts(engine::LogType::Log)[0];
    const std::string head = "---水平面位移：", middle = ", 垂直位移：";
    ASSERT_EQ(line.substr(0, head.size()), head);
    // The label between the two numbers splits the line. The offsets are byte lengths, which fits
    // since the labels are not ASCII.
    const std::size_t split = line.find(middle);
    ASSERT_NE(split, std::string::npos);
    EXPECT_NEAR(std::stof(line.substr(head.size(), split - head.size())), hv, 1e-4f);
    EXPECT_NEAR(std::stof(line.substr(split + middle.size())), vv - 4.9f, 1e-4f);
    // With the flag and the trail cleared, the next trigger begins a new flight instead of going
    // on with this one.
    EXPECT_FALSE(missile->bPosInit);
    EXPECT_TRUE(missile->tempList.empty());
    EXPECT_TRUE(copy.IsMissing());  // at once; the next trigger makes a new one
    missile->Trigger(Attacker());
    EXPECT_NE(missile->sfxObject(), nullptr);
    EXPECT_NE(missile->sfxObject(), nullptr);
}

// No time passes between making the marker and ending the missile, so both lifetimes are counted
// from the same moment of the world's clock. The checks lie just before and after 8 s and after 10
// s, not on the limits, where rounding of the summed ticks could decide.
TEST_F(SfxMissileTest, DieEffectsStayEightSecondsAndTrailMarkersTen) {
    engine::GameObject* boom = Template("Assets/Res/Fx/Boom.prefab", "boom");
    auto* missile = Node<PlayMissile>();
    missile->type = MissileType::Drag_Curve;
    missile->dieSfx = boom;
    missile->Trigger(Attacker());
    missile->UpdateTime(Attacker(), 0.5f, 0.5f);
    // Copied by value, because End destroys the missile's object and the position could not be
    // read afterwards.
    const Vec3 endedAt = missile->sfxObject()->transform()->position();
    missile->End(Attacker());
    ASSERT_EQ(Count("boom"), 2u);  // the template and the copy
    ASSERT_EQ(Count("cube_"), 1u);
    world.VisitObjects(
        [&](engine::GameObject* go) {
            // The copy made from the template has "(Clone)" in its name, which keeps the template
            // itself out of this check.
            if (go->name() == "boom(Clone)") ExpectNear(go->transform()->position(), endedAt);
            return true;
        },
        true);
    for (int i = 0; i < 79; ++i) world.Tick(0.1f);  // 7.9 s
    EXPECT_EQ(Count("boom"), 2u);
    for (int i = 0; i < 2; ++i) world.Tick(0.1f);  // 8.1 s
    EXPECT_EQ(Count("boom"), 1u);
    EXPECT_EQ(Count("cube_"), 1u);
    for (int i = 0; i < 20; ++i) world.Tick(0.1f);  // 10.1 s
    EXPECT_EQ(Count("cube_"), 0u);
}

// Neither the trail nor the sphere may depend on End being called: here the cutscene goes while
// the missile is still flying.
TEST_F(SfxMissileTest, TheTrailAndTheMarkerSphereGoWithTheNode) {
    auto* missile = Node<PlayMissile>();
    missile->type = MissileType::Drag_Curve;
    missile->Trigger(Attacker());
    missile->UpdateTime(Attacker(), 0.5f, 0.5f);
    ASSERT_EQ(Count("cube_"), 1u);
    ASSERT_EQ(Count("Sphere"), 1u);
    engine::Object::Destroy(cutscene()->gameObject());
    // Both ticks have zero length, so the markers cannot have gone through their own ten seconds.
    // The second gives anything the first one marked for destruction a chance to go as well.
    world.Tick(0.0f);
    world.Tick(0.0f);
    EXPECT_EQ(Count("cube_"), 0u);
    EXPECT_EQ(Count("Sphere"), 0u);
}

// ---- the effect tree

TEST_F(SfxMissileTest, AMissilesGrandchildrenActOnTheMissilesObject) {
    auto* missile = Node<PlayMissile>();
    missile->type = MissileType::Line;
    missile->offset = Vec3(0, 1, 0);
    auto* child = Node<PlaySfx>(missile);
    auto* grandchild = Node<PlaySfx>(child);
    grandchild->offset = Vec3(0, 0, 1);
    // The windows are set before FillOriginalForNew records them as the authored times, and they
    // match the cutscene's length, so all four nodes are active at 0.5 s.
    for (EffectorAction* node : std::vector<EffectorAction*>{top, missile, child, grandchild}) node->SetDuration(2.0f);
    PauseHelper::FillOriginalForNew(cutscene());
    cutscene()->duration = 2.0f;

    EXPECT_EQ(grandchild->GetContextSource(), nullptr);  // the missile has no object yet
    EXPECT_EQ(child->GetContextSource(), Attacker());
    // From here the nodes are run by the cutscene and not by hand. The missile must get its object
    // before the grandchild is triggered, or the grandchild would find no source.
    cutscene()->Sample(0.5);
    ASSERT_NE(missile->sfxObject(), nullptr);
    EXPECT_EQ(grandchild->GetContextSource(), missile->sfxObject());
    EXPECT_EQ(missile->GetContextSource(), Attacker());
    // Placed at the missile's object when its window opened.
    engine::Transform* flying = missile->sfxObject()->transform();
    ExpectNear(grandchild->sfxObject()->transform()->position(), flying->TransformPoint(Vec3(0, 0, 1)));
    // The direct child stays with the attacker; the missile's object is lent one level further
    // down.
    ExpectNear(child->sfxObject()->transform()->position(), Vec3(1, 0, 2));
}

TEST_F(SfxMissileTest, AMissileTriggerRecordsItsWindowAsAuthored) {
    auto* missile = Node<PlayMissile>();
    PauseHelper::FillOriginalForNew(cutscene());
    missile->SetDuration(1.5f);  // moved on the timeline, not yet recorded
    missile->Trigger(Attacker());
    EXPECT_FLOAT_EQ(missile->Duration(), 1.5f);
    EXPECT_FLOAT_EQ(missile->detail.originalDuration, 1.5f);
}

// "sfx" and "sfxbind" pick their own classes. A missing or unknown objtype gives a missile, and
// the node then carries the name of its class, so "rocket" does not survive.
TEST_F(SfxMissileTest, CreateObjElementsPickTheirClassByObjtype) {
    const struct {
        const char* objtype;  // "" for none
        const char* kind;
    } cases[] = {{"", "Missile"}, {"missile", "Missile"}, {"rocket", "Missile"}, {"sfx", "Sfx"}, {"sfxbind", "SfxBind"}};
    for (const auto& c : cases) {
        // For the empty case the attribute is left out altogether, which is not the same as
        // writing it empty.
        const std::string objtype = *c.objtype ? std::string(" objtype='") + c.objtype + "'" : "";
        const std::string text = "<EffectBuff effectId='1001'><EffectBuffTemplate time='0' duration='2'>"
                                 "<CreateObj time='0' duration='1' offset='0,0,0' yAngle='0' speed='1' acc='0'" +
                                 objtype + "/></EffectBuffTemplate></EffectBuff>";
        EffectorTrackGroup* read = ReadEffectText(text, "t.xml", attackerTemplate);
        // The missile and the bound effect are kinds of PlaySfx too, so one search finds the node
        // whichever class was picked.
        std::vector<PlaySfx*> nodes = read->gameObject()->GetComponentsInChildren<PlaySfx>();
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->nodeKind().kind(), c.kind) << c.objtype;
        const std::string expected = std::string(c.kind) == "Missile" ? "missile" : std::string(c.kind) == "Sfx" ? "sfx" : "sfxbind";
        EXPECT_EQ(nodes[0]->objtype, expected) << c.objtype;
    }
}

// ---- the effect file

TEST_F(SfxMissileTest, CreateObjAttributesComeInTheirOrder) {
    const Strings common = {"path", "offset", "yAngle", "objtype", "lockDirection", "lifeRelyEffectBuff",
                            "isUseLockedOffsetPos", "hasEffectNameForUI", "hasMultiJoin"};
    Strings bind = common;
    bind.insert(bind.end(), {"followDir", "bind"});
    Strings missile = common;
    missile.insert(missile.end(), {"missileType", "speed", "acc", "hitCount", "curveAngle", "dieSfxPath",
                                   "hitDieImmediate", "canRepeatHitToSingleTarget", "dragAngleMax", "dragAngleMin",
                                   "speedMax", "accHori", "accVert", "bDragTrail"});
    // A trap writes what other missiles write and three values more at the end.
    Strings trap = missile;
    trap.insert(trap.end(), {"triggerEffectBuffSlot", "isRepeatHitTrap", "isVisibleTrap"});

    EXPECT_EQ(AttributeNames(*Node<PlaySfx>()), common);
    EXPECT_EQ(AttributeNames(*Node<PlaySfxBind>()), bind);
    auto* m = Node<PlayMissile>();
    EXPECT_EQ(AttributeNames(*m), missile);
    // The same node is written again with another type, so the set of attributes follows the type
    // at the time of writing.
    m->type = MissileType::Trap;
    EXPECT_EQ(AttributeNames(*m), trap);

    // The whole text is compared, which also fixes the default values and their form, such as
    // "False" for a flag and "0.2" for a number.
    EXPECT_EQ(Written(*m),
              "<e path=\"res/fx/bolt.prefab\" offset=\"0,0,0\" yAngle=\"0\" objtype=\"missile\" lockDirection=\"False\" "
              "lifeRelyEffectBuff=\"False\" isUseLockedOffsetPos=\"False\" hasEffectNameForUI=\"False\" "
              "hasMultiJoin=\"False\" missileType=\"Trap\" speed=\"1\" acc=\"0.2\" hitCount=\"1\" curveAngle=\"30\" "
              "dieSfxPath=\"\" hitDieImmediate=\"False\" canRepeatHitToSingleTarget=\"False\" dragAngleMax=\"65\" "
              "dragAngleMin=\"-90\" speedMax=\"12\" accHori=\"0\" accVert=\"-9.8\" bDragTrail=\"True\" "
              "triggerEffectBuffSlot=\"-1\" isRepeatHitTrap=\"False\" isVisibleTrap=\"False\"/>");
}

// The second writing is compared with the first, so each attribute takes part without being
// listed. Most values differ from the defaults, since one that was not read would otherwise go
// unnoticed.
TEST_F(SfxMissileTest, AMissileReadsBackWhatItWrote) {
    auto* m = Node<PlayMissile>();
    m->type = MissileType::Trap;
    m->offset = Vec3(0.5f, 1, -2);
    m->yAngle = -15;
    m->speed = 3.5f;
    m->acc = -0.25f;
    m->hitCount = 4;
    m->hitDieImmediate = true;
    m->dragAngleMax = 70;
    m->speedMax = 9.0f;
    m->accVert = -4.5f;
    m->bDragTrail = false;
    m->triggerEffectBuffSlot = 7;
    m->isVisibleTrap = true;
    m->dieSfx = Template("Assets/Res/Fx/Boom.prefab", "boom");
    const std::string written = Written(*m);

    // Made with Add and not Node, so it starts without a template and can get the bolt only
    // through the path it reads.
    auto* back = Add<PlayMissile>(top);
    // Cuts the leading "<e " of three characters and the closing "/>" of two, hence the length
    // less 5; Read puts them back.
    Read(*back, written.substr(3, written.size() - 5));
    EXPECT_EQ(Written(*back), written);
    EXPECT_EQ(back->sfxTemplate.Get(), bolt);
    EXPECT_EQ(back->dieSfx.Get(), m->dieSfx.Get());
    EXPECT_EQ(back->type, MissileType::Trap);
    EXPECT_EQ(back->triggerEffectBuffSlot, 7);
}

// The angle is held between -45 and 60. Writing also changes the node's own field, so 80 becomes
// 60 there and not just in the text.
TEST_F(SfxMissileTest, CurveAngleIsWrittenWithinItsRange) {
    const struct {
        float angle;
        const char* written;
    } cases[] = {{80, "60"}, {-50, "-45"}, {12.5f, "12.5"}, {60, "60"}};
    for (const auto& c : cases) {
        auto* m = Node<PlayMissile>();
        m->curveAngle = c.angle;
        EXPECT_EQ(WrittenAttr(*m, "curveAngle"), c.written);
        EXPECT_FLOAT_EQ(m->curveAngle, std::stof(c.written));
    }
}

TEST_F(SfxMissileTest, TrapValuesAreWrittenAndReadForTrapsOnly) {
    auto* line = Node<PlayMissile>();
    // 5 is neither the default nor the value in the markup, so it shows that reading a Line
    // missile leaves the field alone.
    line->triggerEffectBuffSlot = 5;
    Read(*line, "offset='0,0,0' yAngle='0' missileType='Line' speed='1' acc='0' triggerEffectBuffSlot='9' "
                "isRepeatHitTrap='True' isVisibleTrap='True'");
    EXPECT_EQ(line->triggerEffectBuffSlot, 5);
    EXPECT_FALSE(line->isRepeatHitTrap);
    EXPECT_FALSE(line->isVisibleTrap);

    auto* trap = Node<PlayMissile>();
    Read(*trap, "offset='0,0,0' yAngle='0' missileType='Trap' speed='1' acc='0' isRepeatHitTrap='True'");
    // A trap without the attribute gets -1, the value a new node writes as well.
    EXPECT_EQ(trap->triggerEffectBuffSlot, -1);
    EXPECT_TRUE(trap->isRepeatHitTrap);
    EXPECT_FALSE(trap->isVisibleTrap);
    Read(*trap, "offset='0,0,0' yAngle='0' missileType='Trap' speed='1' acc='0' triggerEffectBuffSlot='9'");
    EXPECT_EQ(trap->triggerEffectBuffSlot, 9);
}

TEST_F(SfxMissileTest, AnUnknownMissileTypeIsReportedAndTheRestIsRead) {
    const struct {
        const char* attribute;
        const char* logged;
    } cases[] = {{"missileType='Rocket'", "Rocket missileType not supported"},
                 {"missileType='line'", "line missileType not supported"},
                 {"", " missileType not supported"}};
    for (const auto& c : cases) {
        auto* m = Node<PlayMissile>();
        // Chase is not the type in any of the cases, so finding it afterwards shows that the
        // failed value left the type as it was. The names are matched with their case: "line" is
        // refused.
        m->type = MissileType::Chase;
        engine::LogCapture log;
        Read(*m, std::string("offset='0,0,0' yAngle='0' speed='4' acc='0' hitCount='3' ") + c.attribute);
        EXPECT_EQ(log.Texts(engine::LogType::Error), Strings{c.logged});
        EXPECT_EQ(m->type, MissileType::Chase);
        EXPECT_FLOAT_EQ(m->speed, 4.0f);
        EXPECT_EQ(m->hitCount, 3);
    }
    // A long value is cut in the report.
    auto* m = Node<PlayMissile>();
    engine::LogCapture log;
    // The report keeps the first 128 characters and adds three dots, so a damaged file cannot
    // flood the log.
    Read(*m, "offset='0,0,0' yAngle='0' speed='4' acc='0' missileType='" + std::string(5000, 'x') + "'");
    ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.Texts(engine::LogType::Error)[0], std::string(128, 'x') + "... missileType not supported");
}

// Each required attribute is taken out in turn, and the exception must name it. missileType is not
// among them, since its absence is logged and the read goes on.
TEST_F(SfxMissileTest, RequiredAttributesStopTheRead) {
    const char* full = "offset='0,0,0' yAngle='0' missileType='Line' speed='1' acc='0'";
    for (const char* name : {"offset", "yAngle", "speed", "acc"}) {
        std::string attributes = full;
        const std::size_t at = attributes.find(std::string(name) + "=");
        // Removes name, equals sign and quoted value. The inner search finds the opening quote,
        // the outer one the closing quote, and the + 1 takes that quote along; for yAngle='0' ten
        // characters go.
        attributes.erase(at, attributes.find('\'', attributes.find('\'', at) + 1) + 1 - at);
        auto* m = Node<PlayMissile>();
        try {
            Read(*m, attributes);
            // Reached only when the read did not throw.
            ADD_FAILURE() << name;
        } catch (const AttrFormatError& e) {
            EXPECT_EQ(e.attribute(), name);
        }
    }
    // An attribute that is present but malformed counts the same: the offset has two numbers where
    // three are needed.
    auto* m = Node<PlayMissile>();
    EXPECT_THROW(Read(*m, "offset='0,0' yAngle='0' missileType='Line' speed='1' acc='0'"), AttrFormatError);
}

TEST_F(SfxMissileTest, ABoundEffectWritesFootAsEmptyAndFindsItsBoneIndexWhenRead) {
    auto* bound = Node<PlaySfxBind>();
    const std::string written = Written(*bound);
    EXPECT_NE(written.find(" objtype=\"sfxbind\" "), std::string::npos);
    EXPECT_NE(written.find(" bind=\"\"/>"), std::string::npos);
    // Writing changes the node too: its bind is now the empty name, not just the text.
    EXPECT_EQ(bound->bind, "");

    auto* back = Add<PlaySfxBind>(top);
    Read(*back, written.substr(3, written.size() - 5));
    EXPECT_EQ(back->bind, "");
    // The empty name has no place in the list of bind points, hence -1. It still works, because
    // findbind then gives the source itself.
    EXPECT_EQ(back->selectBindType, -1);
    EXPECT_EQ(back->findbind(Attacker()->transform()), Attacker()->transform());

    const struct {
        const char* attribute;
        const char* bind;
        std::int32_t index;
    } cases[] = {{"bind='Bip001 L Hand'", "Bip001 L Hand", 2},
                 {"bind='wing_point'", "wing_point", 6},
                 {"", "foot", 7},
                 {"bind='Bip001 Spine'", "Bip001 Spine", -1}};
    // A missing bind is read as "foot" with index 7, unlike the empty one above. A bone outside
    // the list keeps its name and gets -1, so it is still looked up by name.
    for (const auto& c : cases) {
        auto* read = Add<PlaySfxBind>(top);
        Read(*read, std::string("offset='0,0,0' yAngle='0' followDir='False' ") + c.attribute);
        EXPECT_EQ(read->bind, c.bind);
        EXPECT_EQ(read->selectBindType, c.index) << c.bind;
        EXPECT_FALSE(read->followDir);
        EXPECT_EQ(read->objtype, "sfxbind");
    }
}

TEST_F(SfxMissileTest, TemplatePathsThatDoNotLoadAreKeptAndWrittenBack) {
    auto* m = Node<PlayMissile>();
    engine::LogCapture log;
    Read(*m, "path='res/fx/missing.prefab' offset='0,0,0' yAngle='0' missileType='Line' speed='1' acc='0' "
             "dieSfxPath='res/fx/gone.prefab'");
    EXPECT_EQ(m->sfxTemplate.Get(), nullptr);
    EXPECT_EQ(m->dieSfx.Get(), nullptr);
    EXPECT_TRUE(log.Contains("CreateObj \"path\": the template \"res/fx/missing.prefab\" is not in the project; its path is kept"));
    EXPECT_TRUE(log.Contains("CreateObj \"dieSfxPath\": the template \"res/fx/gone.prefab\""));
    // The template is null by now, so the text comes from the path kept while reading. Saving a
    // file therefore does not lose references to effects missing from the project.
    EXPECT_EQ(WrittenAttr(*m, "path"), "res/fx/missing.prefab");
    EXPECT_EQ(WrittenAttr(*m, "dieSfxPath"), "res/fx/gone.prefab");
    // A template that is not there is reported below the level of an error, since the node stays
    // usable.
    EXPECT_EQ(log.Texts(engine::LogType::Error), Strings{});

    // A path that loads is written in its stored form; no template at all
    // writes "" and says so.
    auto* sfx = Add<PlaySfx>(top);
    Read(*sfx, "path='res/fx/bolt.prefab' offset='0,0,0' yAngle='0'");
    EXPECT_EQ(sfx->sfxTemplate.Get(), bolt);
    auto* empty = Add<PlaySfx>(top);
    engine::LogCapture second;
    // The first 18 characters are enough to show that the empty path is still written and not left
    // out.
    EXPECT_EQ(Written(*empty).substr(0, 18), "<e path=\"\" offset=");
    EXPECT_EQ(second.Texts(engine::LogType::Error), Strings{kNoSfxTemplateError});
}

TEST_F(SfxMissileTest, TemplateExtrasAreFoundInInactivePartsAndKeptWithoutTemplate) {
    engine::GameObject* label = world.CreateGameObject("label");
    label->transform()->SetParent(bolt->transform(), false);
    label->AddComponent<Utils::EffectNameForUI>();
    // The component sits on an inactive child of the template, so a search through active objects
    // alone would miss it.
    label->SetActive(false);
    auto* sfx = Node<PlaySfx>();
    // Writing looks through the template and stores what it finds in the node's flag, which is
    // still true further down.
    EXPECT_EQ(WrittenAttr(*sfx, "hasEffectNameForUI"), "True");
    EXPECT_EQ(WrittenAttr(*sfx, "hasMultiJoin"), "False");
    sfx->sfxTemplate = nullptr;
    sfx->hasMultiJoin = true;
    // Without a template there is nothing to look through, so the flags stay: one from the writing
    // above, the other set by hand.
    sfx->checkEffectExt(nullptr);
    EXPECT_TRUE(sfx->hasEffectNameForUI);
    EXPECT_TRUE(sfx->hasMultiJoin);
}

}  // namespace
