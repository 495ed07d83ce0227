// The target and modifier nodes: the zone object's upkeep, size and
// placement, the hit check with its cap per window, the attributes of each
// zone type both ways with their defaults and failures, the mark-buff
// check, the modifier's overrides, the hit dummy component, and what the
// target kinds mean for the effect tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/buff/DataBuff.h"
#include "config/framework/LoadErrors.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tests/config/SkillBuffRows.h"
#include "tests/tools/effects/TargetFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/CurveController.h"
#include "tools/effects/actions/HittedSfxHelper.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/actions/TargetActions.h"
#include "tools/effects/settings/Settings.h"

namespace {

using namespace Effector;
using engine::Vec3;

constexpr float kTol = 1e-4f;

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what = "") {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], kTol) << what << " axis " << i;
}

class TargetTest : public effecttest::PreviewTest {
protected:
    PlayTarget* CubeTarget(std::int32_t cap = -1) {
        auto* t = Add<PlayTarget>(top);
        t->hitZoneType = HitZoneType::Cube;
        t->maxTarget = cap;
        return t;
    }
    static std::vector<std::string> HitNames(const PlayTarget& t) {
        std::vector<std::string> names;
        for (const auto& [dummy, hit] : t.GetHitInfoDic()) {
            EXPECT_TRUE(hit);
            names.push_back(dummy ? dummy->name() : "<gone>");
        }
        return names;
    }
    // Objects under the runtime container whose name starts with `prefix`.
    int ZonesNamed(const std::string& prefix) {
        int n = 0;
        for (engine::Transform* c : group->transform()->parent()->Find("runtimeGOContainer")->children())
            n += c->name().starts_with(prefix);
        return n;
    }
};

TEST_F(TargetTest, EachWindowHitsOverlappingDummiesOnceUpToTheCapInChildOrder) {
    // Hero colliders lie at dummy0 and dummy2, none at dummy1.
    MakeDummies({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    HeroBody({0, 0, 0});
    HeroBody({10, 0.4f, 0});
    const struct {
        int cap;
        std::vector<std::string> hits;
    } cases[] = {
        {-1, {"dummy0", "dummy2"}}, {0, {"dummy0", "dummy2"}}, {1, {"dummy0"}}, {2, {"dummy0", "dummy2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        PlayTarget* t = CubeTarget(c.cap);
        t->Trigger(Attacker());
        t->UpdateTime(Attacker(), 0.05f, 0.05f);
        t->UpdateTime(Attacker(), 0.1f, 0.05f);  // a second update adds no one twice
        EXPECT_EQ(HitNames(*t), c.hits);
        // The next window starts empty and hits them again.
        t->End(Attacker());
        EXPECT_TRUE(t->GetHitInfoDic().empty());
        EXPECT_FALSE(t->hitZoneObject->activeSelf());
        t->Trigger(Attacker());
        t->UpdateTime(Attacker(), 0.05f, 0.05f);
        EXPECT_EQ(HitNames(*t), c.hits);
    }
    // Hit dummies carry the hit component; the others do not.
    EXPECT_NE(container->transform()->GetChild(0)->gameObject()->GetComponent<HittedSfxHelper>(), nullptr);
    EXPECT_EQ(container->transform()->GetChild(1)->gameObject()->GetComponent<HittedSfxHelper>(), nullptr);
    EXPECT_EQ(container->transform()->GetChild(2)->gameObject()->GetComponents<HittedSfxHelper>().size(), 1u);

    // The zone's own collider counts only on the layer "Hero": a cube zone
    // over dummy1 hits it once the zone is put there.
    Attacker()->transform()->SetPosition({5, 0, 0});
    PlayTarget* t = CubeTarget();
    t->Trigger(Attacker());
    t->UpdateTime(Attacker(), 0.05f, 0.05f);
    EXPECT_EQ(HitNames(*t), (std::vector<std::string>{"dummy0", "dummy2"}));
    t->hitZoneObject->SetLayer(engine::LayerMask::NameToLayer("Hero"));
    t->UpdateTime(Attacker(), 0.1f, 0.05f);
    EXPECT_EQ(HitNames(*t), (std::vector<std::string>{"dummy0", "dummy2", "dummy1"}));

    // Without the container nothing is hit.
    engine::Object::DestroyImmediate(container);
    t->End(Attacker());
    t->Trigger(Attacker());
    t->UpdateTime(Attacker(), 0.05f, 0.05f);
    EXPECT_TRUE(t->GetHitInfoDic().empty());
}

TEST_F(TargetTest, TheZoneIsSizedByItsHeightsAndCentredBetweenThem) {
    Attacker()->transform()->SetPosition({1, 0, 1});
    const struct {
        HitZoneType type;
        float bottom, top;
        Vec3 scale;
        float centreY;
    } cases[] = {
        {HitZoneType::Cube, 0, 2, {3, 2, 4}, 1},
        {HitZoneType::Cylinder, 1, 3, {3, 2, 3}, 2},
        {HitZoneType::Ring, 0.5f, 1, {3, 0.5f, 3}, 0.75f},
        // No positive height: 10 high, the centre still raised.
        {HitZoneType::Cube, 2, 2, {3, 10, 4}, 2},
        {HitZoneType::Cylinder, 3, 1, {3, 10, 3}, 2},
    };
    for (const auto& c : cases) {
        auto* t = Add<PlayTarget>(top);
        t->hitZoneType = c.type;
        t->bottomHeight = c.bottom;
        t->topHeight = c.top;
        t->cubeXLength = 3;
        t->cubeZLength = 4;
        t->cylinderRadius = 1.5f;
        t->Trigger(Attacker());
        t->UpdateTime(Attacker(), 0.1f, 0.1f);
        ASSERT_NE(t->hitZoneObject, nullptr);
        ExpectVec(t->hitZoneObject->transform()->localScale(), c.scale, "scale");
        ExpectVec(t->hitZoneObject->transform()->position(), {1, c.centreY, 1}, "position");
    }
}

TEST_F(TargetTest, TheOffsetIsInWorldUnitsTurnsWithTheSourceAndIgnoresItsScale) {
    engine::Transform* source = Attacker()->transform();
    source->SetPosition({1, 0, 0});
    source->SetEulerAngles({0, 90, 0});
    auto* t = CubeTarget();
    t->offset = {0, 0.5f, 2};
    t->localYRotate = 30;
    t->Trigger(Attacker());
    // The source's forward is +X; the offset's z goes along it, the zone
    // faces 30 degrees further round.
    const Vec3 want(3, 1.5f, 0);
    const float a = 120.0f * engine::kDeg2Rad;
    for (const Vec3 scale : {Vec3(1), Vec3(2), Vec3(0.5f, 4, 2)}) {
        source->SetLocalScale(scale);
        t->UpdateTime(Attacker(), 0.1f, 0.1f);
        ExpectVec(t->hitZoneObject->transform()->position(), want, "position");
        ExpectVec(t->hitZoneObject->transform()->forward(), {std::sin(a), 0, std::cos(a)}, "forward");
    }
    // A flat source puts the zone on its level instead of dividing by zero.
    source->SetLocalScale({1, 0, 1});
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    ExpectVec(t->hitZoneObject->transform()->position(), {3, 0, 0}, "flat source");

    // The renderers (inactive parts too) show only with the toggle on.
    engine::GameObject* part = Drawn(world.CreateGameObject("part"));
    part->transform()->SetParent(t->hitZoneObject->transform(), false);
    part->SetActive(false);
    Settings::ShowHitZone = false;
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    for (engine::Renderer* r : t->hitZoneObject->GetComponentsInChildren<engine::Renderer>(true))
        EXPECT_FALSE(r->enabled());
    Settings::ShowHitZone = true;
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    EXPECT_TRUE(part->GetComponent<engine::Renderer>()->enabled());
}

TEST_F(TargetTest, ZoneObjectsAreRebuiltForANewKindAngleOrRingAndNoneIsLeftBehind) {
    auto* t = Add<PlayTarget>(top);
    t->hitZoneType = HitZoneType::Cube;
    ASSERT_TRUE(t->updateHit());
    const engine::Ref<engine::GameObject> cube = t->hitZoneObject;
    EXPECT_EQ(cube->transform()->parent()->name(), "runtimeGOContainer");
    EXPECT_EQ(cube->layer(), 0);  // a copy of an active model is active already
    // A cube's size is only its scale: the same object.
    t->cubeXLength = 7;
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    EXPECT_EQ(t->hitZoneObject, cube);
    EXPECT_FLOAT_EQ(cube->transform()->localScale().x, 7);

    // Deactivated at the end; the next trigger brings it back on "Fighter".
    t->End(Attacker());
    t->Trigger(Attacker());
    EXPECT_TRUE(cube->activeSelf());
    EXPECT_EQ(cube->layer(), engine::LayerMask::NameToLayer("Fighter"));

    // A cylinder is rebuilt for a new angle, a ring for new radii.
    t->hitZoneType = HitZoneType::Cylinder;
    ASSERT_TRUE(t->updateHit());
    EXPECT_TRUE(cube.IsMissing());
    EXPECT_TRUE(t->hitZoneObject->name().starts_with("cylinder360.fbx"));
    t->cylinderAngle = 90;
    t->updateHit();
    EXPECT_TRUE(t->hitZoneObject->name().starts_with("cylinder90.fbx"));
    t->hitZoneType = HitZoneType::Ring;
    t->updateHit();
    const engine::Ref<engine::GameObject> ring = t->hitZoneObject;
    t->cylinderAngle = 180;  // a ring keeps its object for a new angle
    t->updateHit();
    EXPECT_EQ(t->hitZoneObject, ring);
    t->externalRadius = 3;
    t->updateHit();
    EXPECT_TRUE(ring.IsMissing());
    EXPECT_NE(t->hitZoneObject, nullptr);
    EXPECT_EQ(ZonesNamed("cylinder"), 1);

    // A zone of another kind is destroyed when replaced too.
    t->hitZoneType = HitZoneType::Caster;
    t->updateHit();
    t->hitZoneType = HitZoneType::Cube;
    t->updateHit();
    EXPECT_EQ(ZonesNamed("cylinder"), 0);
    EXPECT_EQ(ZonesNamed("cube"), 1);

    // Self and LockedTarget drop a cube, cylinder or ring zone at once.
    for (HitZoneType none : {HitZoneType::Self, HitZoneType::LockedTarget}) {
        t->hitZoneType = HitZoneType::Cube;
        t->updateHit();
        t->hitZoneType = none;
        EXPECT_FALSE(t->updateHit());
        EXPECT_EQ(t->hitZoneObject, nullptr);
        EXPECT_EQ(ZonesNamed("cube"), 0);
        EXPECT_EQ(t->lastInstantiatedHitZoneType, none);
        t->Trigger(Attacker());  // nothing to show
        t->UpdateTime(Attacker(), 0.1f, 0.1f);
        EXPECT_EQ(t->hitZoneObject, nullptr);
    }
    // A missing model gives no zone and nothing to place.
    Settings::effectEditorDir = "assets/elsewhere";
    t->hitZoneType = HitZoneType::Cube;
    engine::LogCapture log;
    EXPECT_FALSE(t->updateHit());
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    EXPECT_EQ(t->hitZoneObject, nullptr);
}

TEST_F(TargetTest, AttributesFollowTheZoneTypeInOrder) {
    const std::string common = "localYRotate targetType referIsCaster markBuffId areaRandom";
    const struct {
        HitZoneType type;
        const char* name;
        std::string names;
    } cases[] = {
        {HitZoneType::Cube, "Cube", "zoneType offset cubeXLength cubeZLength bottomHeight topHeight maxTarget "},
        {HitZoneType::Cylinder, "Cylinder",
         "zoneType cylinderAngle offset cylinderRadius bottomHeight topHeight maxTarget "},
        {HitZoneType::Ring, "Ring",
         "zoneType offset innerRadius externalRadius bottomHeight topHeight maxTarget cylinderAngle "},
        {HitZoneType::FullScene, "FullScene", "zoneType maxTarget "},
        {HitZoneType::Self, "Self", "zoneType "},
        {HitZoneType::LockedTarget, "LockedTarget", "zoneType "},
        {HitZoneType::Caster, "Caster", "zoneType "},
        {HitZoneType::Sender, "Sender", "zoneType "},
        {HitZoneType::SfxSelf, "SfxSelf", "zoneType "},
    };
    auto* t = Add<PlayTarget>(top);
    for (const auto& c : cases) {
        t->hitZoneType = c.type;
        const pugi::xml_node e = Written(*t);
        EXPECT_EQ(Names(e), c.names + common);
        EXPECT_STREQ(e.attribute("zoneType").value(), c.name);
        // Each name reads back as its type.
        EXPECT_EQ(Read<PlayTarget>(engine::OuterXml(e), top)->hitZoneType, c.type) << c.name;
    }
    // A negative facing is written plus 360; the field keeps its value.
    t->hitZoneType = HitZoneType::Cube;
    t->localYRotate = -30;
    t->offset = {1, 0, -2.5f};
    const pugi::xml_node e = Written(*t);
    EXPECT_STREQ(e.attribute("localYRotate").value(), "330");
    EXPECT_STREQ(e.attribute("offset").value(), "1,0,-2.5");
    EXPECT_STREQ(e.attribute("targetType").value(), "4");  // a new target is Hostile
    EXPECT_FLOAT_EQ(t->localYRotate, -30);
}

TEST_F(TargetTest, ReadingGivesBackEachTypeWithItsDefaultsAndRequiredValues) {
    // A full-scene target keeps its cap; a ring its offset and radii.
    auto* full = Add<PlayTarget>(top);
    full->hitZoneType = HitZoneType::FullScene;
    full->maxTarget = 3;
    full->targetType = static_cast<TargetType>(4 | 64);
    auto* back = Read<PlayTarget>(engine::OuterXml(Written(*full)), top);
    EXPECT_EQ(back->hitZoneType, HitZoneType::FullScene);
    EXPECT_EQ(back->maxTarget, 3);
    EXPECT_EQ(static_cast<int>(back->targetType), 68);
    auto* ring = Add<PlayTarget>(top);
    ring->hitZoneType = HitZoneType::Ring;
    ring->offset = {1, 2, -3};
    ring->innerRadius = 0.5f;
    ring->externalRadius = 4;
    ring->cylinderAngle = 90;
    ring->localYRotate = 15;
    back = Read<PlayTarget>(engine::OuterXml(Written(*ring)), top);
    ExpectVec(back->offset, {1, 2, -3});
    EXPECT_FLOAT_EQ(back->innerRadius, 0.5f);
    EXPECT_FLOAT_EQ(back->externalRadius, 4);
    EXPECT_EQ(back->cylinderAngle, 90);
    EXPECT_FLOAT_EQ(back->localYRotate, 15);

    // Defaults: no offset, a ring's angle 360, targetType Team, the rest off.
    back = Read<PlayTarget>("<Target zoneType='Ring' innerRadius='1' externalRadius='2' bottomHeight='0' "
                            "topHeight='1' maxTarget='2'/>",
                            top);
    ExpectVec(back->offset, {0, 0, 0});
    EXPECT_EQ(back->cylinderAngle, 360);
    EXPECT_EQ(back->targetType, TargetType::Team);
    EXPECT_FALSE(back->referIsCaster);
    EXPECT_EQ(back->markBuffId, 0);
    EXPECT_FLOAT_EQ(back->localYRotate, 0);
    back = Read<PlayTarget>("<Target zoneType='Self' targetType='-1'/>", top);
    EXPECT_EQ(static_cast<int>(back->targetType), -1);  // any integer is taken as flags

    // Required values.
    const struct {
        const char* markup;
        const char* attribute;
    } required[] = {
        {"<Target zoneType='Cube' cubeZLength='1' bottomHeight='0' topHeight='1' maxTarget='1'/>", "cubeXLength"},
        {"<Target zoneType='Cylinder' cylinderRadius='1' bottomHeight='0' topHeight='1' maxTarget='1'/>",
         "cylinderAngle"},
        {"<Target zoneType='Ring' innerRadius='1' externalRadius='2' bottomHeight='0' maxTarget='1'/>", "topHeight"},
        {"<Target zoneType='FullScene'/>", "maxTarget"},
        {"<Target zoneType='Cube' cubeXLength='1' cubeZLength='1' bottomHeight='0' topHeight='1' maxTarget='x'/>",
         "maxTarget"},
    };
    for (const auto& c : required) {
        try {
            Read<PlayTarget>(c.markup, top);
            ADD_FAILURE() << c.markup;
        } catch (const AttrFormatError& e) {
            EXPECT_EQ(e.attribute(), c.attribute) << e.what();
        }
    }

    // An unknown or absent zone type is reported; the node keeps its type,
    // reads no type attribute and still reads the common ones.
    for (const char* markup : {"<Target zoneType='Sphere' cylinderAngle='x' targetType='8'/>",
                               "<Target zoneType='cube' targetType='8'/>", "<Target targetType='8'/>"}) {
        engine::LogCapture log;
        back = Read<PlayTarget>(markup, top);
        EXPECT_EQ(back->hitZoneType, HitZoneType::Cylinder) << markup;
        EXPECT_EQ(back->cylinderAngle, 360);
        EXPECT_EQ(back->targetType, TargetType::FriendPlayer);
        const std::string value = readDoc.first_child().attribute("zoneType").value();
        EXPECT_TRUE(log.Contains(value + " hitZoneType not supported")) << markup;
    }
    // A long value is cut in the report.
    engine::LogCapture log;
    Read<PlayTarget>("<Target zoneType='" + std::string(5000, 'x') + "'/>", top);
    EXPECT_TRUE(log.Contains(Attrs::Shortened(std::string(5000, 'x')) + " hitZoneType not supported"));
    EXPECT_LT(log.Texts().back().size(), 200u);
}

TEST_F(TargetTest, AMarkBuffMissingFromTheBuffTableIsReportedAtEveryWrite) {
    Config::LoadErrors errors;
    tabletest::LoadBuffs(errors, {7});
    const struct {
        int targetType;
        int markBuff;
        bool reported;
    } cases[] = {{1024 | 4, 7, false}, {1024, 8, true}, {4, 8, false}, {1024 | 2, 0, true}};
    for (const auto& c : cases) {
        auto* t = Add<PlayTarget>(top);
        t->targetType = static_cast<TargetType>(c.targetType);
        t->markBuffId = c.markBuff;
        engine::LogCapture log;
        const pugi::xml_node e = Written(*t);
        EXPECT_EQ(log.Contains(PlayTarget::kMissingMarkBuff), c.reported) << c.targetType << " " << c.markBuff;
        EXPECT_EQ(e.attribute("markBuffId").as_int(), c.markBuff);  // written all the same
        EXPECT_EQ(t->checkMarkBuffIdValide(c.markBuff), !c.reported);
    }
    EffectorCfg::Buff::DataBuff::_reset();
}

TEST_F(TargetTest, ModifierOverridesArePresentExactlyWhenTheirAttributesAre) {
    engine::GameObject* fx = Template("Assets/Res/Fx/Burst.prefab", "burst");
    auto* m = Read<PlayModifier>("<Modifier talent='12' path='res/fx/burst.prefab' slot='3,4' cylinderRadius='2.5' "
                                 "cubeXLength='3' cubeZLength='4' targetType='64' maxTarget='2'/>",
                                 top);
    EXPECT_EQ(m->talentID, 12);
    EXPECT_TRUE(m->modifyPath && m->modifySlot && m->modifyRadius && m->modifyCube && m->modifyTargetType &&
                m->modifyMaxTarget);
    EXPECT_EQ(m->sfxTemplate.Get(), fx);
    EXPECT_EQ(m->slot, (std::vector<std::int32_t>{3, 4}));
    EXPECT_FLOAT_EQ(m->cubeZLength, 4);
    EXPECT_EQ(m->targetType, TargetType::HostilePlayer);
    const pugi::xml_node e = Written(*m);
    EXPECT_EQ(Names(e), "talent path slot cylinderRadius cubeXLength cubeZLength targetType maxTarget");
    EXPECT_STREQ(e.attribute("path").value(), "res/fx/burst.prefab");

    // One cube length alone is no cube override; nothing else is either.
    m = Read<PlayModifier>("<Modifier talent='1' cubeXLength='3'/>", top);
    EXPECT_FALSE(m->modifyCube || m->modifyPath || m->modifySlot || m->modifyRadius || m->modifyTargetType ||
                 m->modifyMaxTarget);
    EXPECT_FLOAT_EQ(m->cubeXLength, 1);
    EXPECT_EQ(Names(Written(*m)), "talent");
    EXPECT_THROW(Read<PlayModifier>("<Modifier cylinderRadius='2'/>", top), AttrFormatError);
    EXPECT_THROW(Read<PlayModifier>("<Modifier talent='1' maxTarget=''/>", top), AttrFormatError);

    // A template not in the project keeps its path; an empty one is reported.
    engine::LogCapture log;
    m = Read<PlayModifier>("<Modifier talent='1' path='res/fx/gone.prefab'/>", top);
    EXPECT_TRUE(log.Contains("Modifier \"path\": the template \"res/fx/gone.prefab\" is not in the project"));
    EXPECT_STREQ(Written(*m).attribute("path").value(), "res/fx/gone.prefab");
    EXPECT_FALSE(log.Contains(kNoSfxTemplateError));
    m = Read<PlayModifier>("<Modifier talent='1' path=''/>", top);
    EXPECT_TRUE(m->modifyPath);
    EXPECT_STREQ(Written(*m).attribute("path").value(), "");
    EXPECT_TRUE(log.Contains(kNoSfxTemplateError));
}

TEST_F(TargetTest, AHitDummyRunsDownItsLifeThenDropsItsHitEffectWithItself) {
    engine::GameObject* dummy = world.CreateGameObject("dummy");
    auto* helper = dummy->AddComponent<HittedSfxHelper>();
    EXPECT_EQ(helper->m_trigger, "behit");
    EXPECT_EQ(helper->GetBindPos(nullptr), Vec3(0));
    world.Tick(0.1f);
    EXPECT_NE(dummy->GetComponent<HittedSfxHelper>(), nullptr);  // no effect: it stays
    engine::GameObject* effect = world.CreateGameObject("hit effect");
    helper->m_hitEffect = effect;
    helper->m_maxLifeTime = 0.25f;
    // The knock-back advances with the life time.
    auto curve = std::make_shared<CurveController>();
    curve->m_objectCuveMove = dummy->transform();
    curve->m_endPos = {1, 0, 0};
    curve->m_duration = 1;
    helper->m_curveController = curve;
    engine::Ref<engine::GameObject> effectRef(effect);
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_FALSE(effectRef.IsMissing());
    EXPECT_NEAR(helper->m_maxLifeTime, 0.05f, 1e-5f);
    ExpectVec(dummy->transform()->position(), {0.2f, 0, 0});
    world.Tick(0.1f);  // 0.05 s are left: one more step runs it out
    world.Tick(0.1f);
    EXPECT_TRUE(effectRef.IsMissing());
    EXPECT_EQ(dummy->GetComponent<HittedSfxHelper>(), nullptr);
}

// ---- the target kinds in the effect tree

TEST_F(TargetTest, TheFireExampleWithAnAnimAndATargetIsWrittenAttributeByAttribute) {
    top->SetDuration(2);
    auto* anim = Add<PlayAnim>(top, 0.2f, 1.0f);
    anim->animname = "attack01";
    Add<PlayTarget>(anim);
    ASSERT_TRUE(group->SaveEffect());
    pugi::xml_document saved;
    engine::LoadXmlFile(saved, SavedFile().string());
    const struct {
        const char* path;
        std::vector<std::pair<std::string, std::string>> attributes;
    } elements[] = {
        {"/EffectBuff", {{"effectId", "1001"}, {"effectBuffTemplateName", "fire"}}},
        {"/EffectBuff/EffectBuffTemplate", {{"time", "0"}, {"duration", "2"}, {"isNotForSkill", "False"}}},
        {"/EffectBuff/EffectBuffTemplate/Anim",
         {{"time", "0.2"}, {"duration", "1"}, {"clip", "attack01"}, {"animtype", "entry"}}},
        {"/EffectBuff/EffectBuffTemplate/Anim/Target",
         {{"zoneType", "Cylinder"},
          {"cylinderAngle", "360"},
          {"offset", "0,0,0"},
          {"cylinderRadius", "1"},
          {"bottomHeight", "0"},
          {"topHeight", "2"},
          {"maxTarget", "-1"},
          {"localYRotate", "0"},
          {"targetType", "4"},
          {"referIsCaster", "False"},
          {"markBuffId", "0"},
          {"areaRandom", "False"}}},
    };
    for (const auto& element : elements) {
        SCOPED_TRACE(element.path);
        const pugi::xml_node e = saved.first_element_by_path(element.path);
        ASSERT_TRUE(e);
        std::vector<std::pair<std::string, std::string>> got;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            got.emplace_back(a.name(), a.value());
        EXPECT_EQ(got, element.attributes);
        int children = 0;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
            children += c.type() == pugi::node_element;
        EXPECT_EQ(children, std::string(element.path).ends_with("Target") ? 0 : 1);
    }
}

TEST_F(TargetTest, ATagTargetFiresWithItsParentAndLastsTwoTenths) {
    auto* anim = Add<PlayAnim>(top, 0.4f, 1.0f);
    auto* target = Add<PlayTarget>(anim);
    target->SetDuration(0.7f);
    const pugi::xml_node e = Written(*target);
    EXPECT_FALSE(e.attribute("time"));
    EXPECT_FALSE(e.attribute("duration"));
    auto* back = Read<PlayTarget>(engine::OuterXml(e), anim);
    EXPECT_FLOAT_EQ(back->Firetime(), 0.4f);
    EXPECT_FLOAT_EQ(back->Duration(), 0.2f);
    EXPECT_FLOAT_EQ(back->detail.originalFiretime, 0.4f);
    EXPECT_FLOAT_EQ(back->detail.originalDuration, 0.2f);

    // Below a missile a target shares the missile's window.
    auto* missile = Add<PlayMissile>(top, 0.1f, 1.5f);
    back = Read<PlayTarget>(engine::OuterXml(e), missile);
    EXPECT_FLOAT_EQ(back->Firetime(), 0.1f);
    EXPECT_FLOAT_EQ(back->Duration(), 1.5f);
    EXPECT_FLOAT_EQ(back->detail.originalDuration, 1.5f);
    back = Read<PlayTarget>(engine::OuterXml(e), Add<PlaySfx>(top, 0.1f, 1.5f));
    EXPECT_FLOAT_EQ(back->Duration(), 0.2f);
}

TEST_F(TargetTest, AZoneTwoLevelsBelowAMissileFollowsTheMissilesObject) {
    auto* missile = Add<PlayMissile>(top);
    auto* holder = Add<PlayAnim>(missile);
    auto* t = Add<PlayTarget>(holder);
    t->hitZoneType = HitZoneType::Cube;
    engine::GameObject* flying = world.CreateGameObject("flying");
    flying->transform()->SetPosition({4, 0, 7});
    missile->SetSfxObject(flying);
    t->Trigger(Attacker());
    t->UpdateTime(Attacker(), 0.1f, 0.1f);
    ASSERT_NE(t->hitZoneObject, nullptr);
    ExpectVec(t->hitZoneObject->transform()->position(), {4, 1, 7});
    // No missile object yet: nothing is placed.
    missile->SetSfxObject(nullptr);
    t->hitZoneObject->transform()->SetPosition({0, 0, 0});
    t->UpdateTime(Attacker(), 0.2f, 0.1f);
    ExpectVec(t->hitZoneObject->transform()->position(), {0, 0, 0});
}

TEST_F(TargetTest, AChildTargetWithAZoneHidesItsParentsContextSource) {
    auto* anim = Add<PlayAnim>(top);
    auto* inner = Add<PlayAnim>(anim);
    auto* t = Add<PlayTarget>(anim);
    const struct {
        HitZoneType type;
        bool hidden;
    } cases[] = {{HitZoneType::Self, false}, {HitZoneType::Cube, true}, {HitZoneType::LockedTarget, true},
                 {HitZoneType::FullScene, true}};
    for (const auto& c : cases) {
        t->hitZoneType = c.type;
        EXPECT_EQ(anim->GetContextSource(), c.hidden ? nullptr : Attacker()) << HitZoneTypeName(c.type);
        // Only the parent is affected; the target and a sibling keep theirs.
        EXPECT_EQ(t->GetContextSource(), Attacker());
        EXPECT_EQ(inner->GetContextSource(), Attacker());
    }
    // An inactive target hides nothing.
    t->hitZoneType = HitZoneType::Cube;
    t->gameObject()->SetActive(false);
    EXPECT_EQ(anim->GetContextSource(), Attacker());
}

}  // namespace
