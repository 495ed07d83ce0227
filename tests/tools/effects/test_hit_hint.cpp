// The hint node: its warning sized through the range component for each
// shape, rebuilt when the shape or size changes, placed at the context
// source, refreshed from the tool panel, and its attributes both ways.

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "presentation/range/AttackRange.h"
#include "tests/tools/effects/TargetFixture.h"
#include "tools/effects/actions/HitHintAction.h"

namespace {

using namespace Effector;
using engine::Vec3;

// Supplies two warning templates, with and without a range component, and a helper that adds a
// hint node using one of them.
class HitHintTest : public effecttest::PreviewTest {
protected:
    HitHintTest() {
        warning = Template("Assets/Res/Warn/Range.prefab", "range");
        warning->AddComponent<AttackRange>();
        bare = Template("Assets/Res/Warn/Bare.prefab", "bare");
    }
    // The tests set the static GUI::changed flag, which would otherwise carry over into the next
    // test.
    ~HitHintTest() override { engine::GUI::Reset(); }
    // Sets the last instantiated shape to the current one because updateHitHint drops the template
    // when the two differ. A null t still gets the path of the bare template, so such a node has a
    // path but no template.
    PlayHitHint* Hint(HitHintZoneType shape, engine::GameObject* t) {
        auto* h = Add<PlayHitHint>(top);
        h->hitZoneType = shape;
        h->lastInstantiatedHitZoneType = shape;  // as if the template was assigned for this shape
        h->hintTemplate = t;
        h->hintTemplatePath = t == warning ? "res/warn/range.prefab" : "res/warn/bare.prefab";
        return h;
    }
    engine::GameObject* warning = nullptr;  // A template with a range component.
    engine::GameObject* bare = nullptr;     // One without.
};

TEST_F(HitHintTest, TheWarningSizesItsRangeComponentByShape) {
    // Each row lists what the component should hold after sizing; a value of 1, or an angle of 0,
    // mostly means that the shape leaves that field alone. The 45 degrees of the dynamic sector
    // and the outer radius 2 of the ring are not assigned in the loop, so they come from a freshly
    // added node.
    const struct {
        HitHintZoneType shape;
        float radius, childRadius, width, height;
        int angle;
    } cases[] = {
        // The component starts at radius 1, child radius 1, angle 0, 1 x 1.
        {HitHintZoneType::Cube, 1, 1, 3, 4, 0},
        {HitHintZoneType::Sector, 1, 1, 1, 1, 0},
        {HitHintZoneType::Circle, 1, 2.5f, 1, 1, 360},
        {HitHintZoneType::DynamicSector, 6, 1, 1, 1, 45},
        {HitHintZoneType::Ring, 2, 0.5f, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HitHintZoneTypeName(c.shape));
        PlayHitHint* h = Hint(c.shape, warning);
        // Every size is set for every shape, so a shape that picked up another shape's field would
        // show in the comparison. The cube, for example, takes width 3 and height 4 but must
        // ignore the radius 6.
        h->cubeXLength = 3;
        h->cubeZLength = 4;
        h->circleRadius = 2.5f;
        h->circleAngle = 90;  // a circle is always whole
        h->cylinderRadius = 6;
        h->innerRadius = 0.5f;
        ASSERT_TRUE(h->updateHitHint());
        // The component is read from the built object. All rows share one template, and the ring
        // still expects width 1 after the cube wrote 3, so the sizes must go to the instance and
        // not to the template.
        const AttackRange* range = h->hitZoneObject->GetComponent<AttackRange>();
        EXPECT_FLOAT_EQ(range->m_Radius, c.radius);
        EXPECT_FLOAT_EQ(range->m_ChildRadius, c.childRadius);
        EXPECT_FLOAT_EQ(range->m_width, c.width);
        EXPECT_FLOAT_EQ(range->m_heigth, c.height);
        EXPECT_EQ(range->m_Angle, c.angle);
        EXPECT_EQ(h->hitZoneObject->transform()->parent(), nullptr);  // at the scene root
    }
    // A template without the component is reported for every shape it sizes.
    for (HitHintZoneType shape : {HitHintZoneType::Cube, HitHintZoneType::Sector, HitHintZoneType::Circle,
                                  HitHintZoneType::DynamicSector, HitHintZoneType::Ring}) {
        // A new capture for each shape keeps the messages of earlier shapes out of the check.
        engine::LogCapture log;
        PlayHitHint* h = Hint(shape, bare);
        EXPECT_TRUE(h->updateHitHint());
        // The sector writes nothing to the range component, so it has no reason to report its
        // absence. For the other shapes the report does not stop the warning from being built, as
        // the true result above shows.
        EXPECT_EQ(log.Contains(std::string("---, Assets/res/warn/bare.prefab") + PlayHitHint::kNoRangeComponent),
                  shape != HitHintZoneType::Sector)
            << HitHintZoneTypeName(shape);
    }
    // No template: no warning, nothing reported.
    engine::LogCapture log;
    // The node has a template path here, so it is the null template pointer alone that prevents a
    // warning.
    EXPECT_FALSE(Hint(HitHintZoneType::Cube, nullptr)->updateHitHint());
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(HitHintTest, AWarningIsRebuiltWhenItsSizeChangesAndANewShapeDropsTheTemplate) {
    PlayHitHint* h = Hint(HitHintZoneType::Cube, warning);
    ASSERT_TRUE(h->updateHitHint());
    // The Ref tells whether the old object was destroyed: IsMissing turns true once it is gone. An
    // update without changes has to keep the same object.
    engine::Ref<engine::GameObject> first = h->hitZoneObject;
    EXPECT_TRUE(h->updateHitHint());
    EXPECT_EQ(h->hitZoneObject, first);
    h->cubeXLength = 5;
    h->updateHitHint();
    EXPECT_TRUE(first.IsMissing());
    EXPECT_FLOAT_EQ(h->hitZoneObject->GetComponent<AttackRange>()->m_width, 5);

    // A change rebuilds the warning only if the shape depends on that field. The segment count
    // matters to the dynamic sector but not to the circle, and the ring's rotation affects neither
    // size nor shape. A new circleAngle rebuilds the circle even though its component always gets
    // 360.
    const struct {
        HitHintZoneType shape;
        void (*change)(PlayHitHint&);
        bool rebuilt;
    } cases[] = {
        {HitHintZoneType::Sector, [](PlayHitHint& x) { x.cylinderRadius = 9; }, false},
        {HitHintZoneType::Circle, [](PlayHitHint& x) { x.circleAngle = 180; }, true},
        {HitHintZoneType::Circle, [](PlayHitHint& x) { x.circleRadius = 1.5f; }, true},
        {HitHintZoneType::Circle, [](PlayHitHint& x) { x.segment = 3; }, false},
        {HitHintZoneType::DynamicSector, [](PlayHitHint& x) { x.segment = 3; }, true},
        {HitHintZoneType::DynamicSector, [](PlayHitHint& x) { x.cylinderAngle = 60; }, true},
        {HitHintZoneType::DynamicSector, [](PlayHitHint& x) { x.cubeXLength = 9; }, false},
        {HitHintZoneType::Ring, [](PlayHitHint& x) { x.innerRadius = 0.25f; }, true},
        {HitHintZoneType::Ring, [](PlayHitHint& x) { x.localYRotate = 90; }, false},
    };
    // Each case starts from its own node with a warning already built, so exactly one change
    // separates the two updates.
    for (const auto& c : cases) {
        PlayHitHint* other = Hint(c.shape, warning);
        ASSERT_TRUE(other->updateHitHint());
        const engine::Ref<engine::GameObject> before = other->hitZoneObject;
        c.change(*other);
        other->updateHitHint();
        EXPECT_EQ(before.IsMissing(), c.rebuilt) << HitHintZoneTypeName(c.shape);
    }

    // A new shape drops the template: no warning until one is assigned again.
    h->hitZoneType = HitHintZoneType::Ring;
    // The first update after the switch from Cube to Ring clears both the template and the built
    // object. It also takes note of the new shape, which is why the update after reassigning the
    // template succeeds instead of dropping it again.
    EXPECT_FALSE(h->updateHitHint());
    EXPECT_EQ(h->hintTemplate, nullptr);
    EXPECT_EQ(h->hitZoneObject, nullptr);
    h->hintTemplate = warning;
    EXPECT_TRUE(h->updateHitHint());
}

TEST_F(HitHintTest, TheWarningStaysAtTheSourceWhileTheWindowIsOpen) {
    engine::Transform* source = Attacker()->transform();
    source->SetPosition({0, 1, 0});
    source->SetEulerAngles({0, 90, 0});
    // The scale is there to show that it does not stretch the offset: the warning has to end up 3
    // units away, not 6.
    source->SetLocalScale(Vec3(2));
    PlayHitHint* h = Hint(HitHintZoneType::Sector, warning);
    // The source is turned 90 degrees, so the offset of 3 along its forward axis points to +X and
    // gives (3, 1, 0). The local rotation of -90 cancels the turn, 90 - 90 = 0, and the warning
    // faces +Z.
    h->offset = {0, 0, 3};
    h->localYRotate = -90;
    h->Trigger(Attacker());
    ASSERT_NE(h->hitZoneObject, nullptr);
    // This pointer is used again after UpdateTime, which holds only because moving the source does
    // not rebuild the warning.
    engine::Transform* w = h->hitZoneObject->transform();
    // Three world units along the source's forward (+X); facing back to +Z.
    const auto expectPlaced = [&](const Vec3& at) {
        EXPECT_NEAR(glm::distance(w->position(), at), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(w->forward(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
    };
    expectPlaced({3, 1, 0});
    source->SetPosition({0, 1, 5});
    // Only the source has moved since Trigger, so the new position shows that UpdateTime places
    // the warning again.
    h->UpdateTime(Attacker(), 0.1f, 0.1f);
    expectPlaced({3, 1, 5});
    h->End(Attacker());
    // End hides the warning and keeps the object; the next Trigger makes it active again.
    EXPECT_FALSE(h->hitZoneObject->activeSelf());
    h->Trigger(Attacker());
    EXPECT_TRUE(h->hitZoneObject->activeSelf());
    EXPECT_EQ(h->hitZoneObject->layer(), engine::LayerMask::NameToLayer("Fighter"));

    // No context source: nothing is built or moved.
    PlayHitHint* hidden = Hint(HitHintZoneType::Sector, warning);
    // Both the group's actor and the arguments are null, so the node finds no source in either
    // place.
    group->SetActor(nullptr);
    hidden->Trigger(nullptr);
    hidden->UpdateTime(nullptr, 0.1f, 0.1f);
    EXPECT_EQ(hidden->hitZoneObject, nullptr);

    // The warning lives at the scene root, so it goes with its node.
    const engine::Ref<engine::GameObject> made = h->hitZoneObject;
    // The reference is taken beforehand because h must not be used once its object is destroyed.
    // The warning is no child of the node, so destroying the node's hierarchy would not remove it
    // by itself.
    engine::Object::DestroyImmediate(h->gameObject());
    world.Tick(0.0f);
    EXPECT_TRUE(made.IsMissing());
}

TEST_F(HitHintTest, ThePanelRefreshesTheWarningOnlyWhenAControlChanged) {
    PlayHitHint* h = Hint(HitHintZoneType::Cube, warning);
    // ResetHitHint acts on this flag. The node has a valid template, so the absence of a warning
    // after the first call comes from the flag alone.
    engine::GUI::changed = false;
    h->ResetHitHint();
    EXPECT_EQ(h->hitZoneObject, nullptr);
    engine::GUI::changed = true;
    h->ResetHitHint();
    ASSERT_NE(h->hitZoneObject, nullptr);
    EXPECT_NEAR(glm::distance(h->hitZoneObject->transform()->position(), Attacker()->transform()->position()), 0.0f,
                1e-5f);
    // Without a source the warning is rebuilt but not placed.
    h->cubeZLength = 8;
    // The changed flag is still set from above, so this call refreshes too. The new height of 8
    // shows that the rebuild does not depend on having a source.
    group->SetActor(nullptr);
    h->ResetHitHint();
    EXPECT_FLOAT_EQ(h->hitZoneObject->GetComponent<AttackRange>()->m_heigth, 8);
}

TEST_F(HitHintTest, AttributesFollowTheShapeInOrderAndReadBackWithDefaults) {
    // These names follow the shape's own attributes for every shape; the leading space joins the
    // two lists.
    const std::string common = " skillRangeNotHitHint path isUseLockedOffsetPos";
    const struct {
        HitHintZoneType shape;
        std::string names;
    } cases[] = {
        {HitHintZoneType::Cube, "time duration zoneType offset cubeXLength cubeZLength localYRotate"},
        {HitHintZoneType::Sector, "time duration zoneType offset localYRotate"},
        {HitHintZoneType::Circle, "time duration zoneType offset circleRadius circleAngle"},
        {HitHintZoneType::DynamicSector,
         "time duration zoneType cylinderAngle offset cylinderRadius segment localYRotate"},
        {HitHintZoneType::Ring, "time duration zoneType offset externalRadius innerRadius"},
    };
    // One node is written for all shapes in turn, so fields set for one shape must not leak into
    // the attributes of the next.
    auto* h = Add<PlayHitHint>(top);
    h->hintTemplatePath = "Res/Warn/Range.PREFAB";
    h->localYRotate = -45;
    for (const auto& c : cases) {
        h->hitZoneType = c.shape;
        const pugi::xml_node e = Written(*h);
        EXPECT_EQ(Names(e), c.names + common);
        EXPECT_STREQ(e.attribute("path").value(), "res/warn/range.prefab");
        // Circle and ring write no rotation. For the others the angle is brought into the range of
        // a full turn: -45 + 360 = 315.
        if (e.attribute("localYRotate")) {
            EXPECT_STREQ(e.attribute("localYRotate").value(), "315");
        }
    }

    // A read ring faces 0 whatever it faced; a read circle keeps its facing.
    auto* back = Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='Ring' externalRadius='3' "
                                   "path='Res/A.Prefab'/>",
                                   top);
    EXPECT_EQ(back->hitZoneType, HitHintZoneType::Ring);
    EXPECT_FLOAT_EQ(back->externalRadius, 3);
    // The XML has no innerRadius, so the value read is 0 and not the field's initial one.
    EXPECT_FLOAT_EQ(back->innerRadius, 0);
    EXPECT_FLOAT_EQ(back->localYRotate, 0);
    EXPECT_EQ(back->hintTemplatePath, "res/a.prefab");
    EXPECT_EQ(back->hintTemplate, nullptr);  // the file keeps the path only
    back = Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='Circle'/>", top);
    // Absent attributes do not all read as 0: a circle falls back to radius 1 and a whole turn,
    // and the dynamic sector below to 10 segments.
    EXPECT_FLOAT_EQ(back->circleRadius, 1);
    EXPECT_EQ(back->circleAngle, 360);
    back = Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='DynamicSector'/>", top);
    EXPECT_EQ(back->cylinderAngle, 0);
    EXPECT_FLOAT_EQ(back->cylinderRadius, 0);
    EXPECT_EQ(back->segment, 10);
    back = Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='Cube' offset='1,2,3' localYRotate='315'/>", top);
    // An absent length reads as 0 for a cube, which differs from the 2 that a new node starts
    // with.
    EXPECT_FLOAT_EQ(back->cubeXLength, 0);
    EXPECT_FLOAT_EQ(back->localYRotate, 315);
    EXPECT_EQ(back->offset, Vec3(1, 2, 3));

    // An unknown shape is reported and reads no shape attribute.
    engine::LogCapture log;
    back = Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='Cone' offset='x' cubeXLength='5' "
                             "skillRangeNotHitHint='True'/>",
                             top);
    EXPECT_TRUE(log.Contains("Cone hitZoneType not supported"));
    EXPECT_EQ(back->hitZoneType, HitHintZoneType::Cube);
    // The field keeps its initial 2, neither the 5 in the XML nor the 0 used for an absent
    // attribute, so the shape's attributes were skipped. That also explains why offset='x' does
    // not throw, while the common attribute checked next is still read.
    EXPECT_FLOAT_EQ(back->cubeXLength, 2);
    EXPECT_TRUE(back->skillRangeNotHitHint);
    // For a known shape the offset is parsed, and two components instead of three are a format
    // error.
    EXPECT_THROW(Read<PlayHitHint>("<HitHint time='0' duration='1' zoneType='Sector' offset='1,2'/>", top),
                 AttrFormatError);
}

}  // namespace
