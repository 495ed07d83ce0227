// Debug markers: only the selected kind creates and clears markers;
// switching the kind destroys the previous kind's markers at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene/DrawCurveUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::Vec3;
using DC = Utils::DrawCurveUtils;
using Kind = Utils::DrawCurveUtils::EDrawPointType;

namespace {

// The marker list and the selected kind are static, so they are reset on both sides of each test.
class DrawCurveUtilsTest : public ::testing::Test {
protected:
    DrawCurveUtilsTest() { Reset(); }
    ~DrawCurveUtilsTest() override { Reset(); }
    // Empties the list directly because DrawCurveUtils::Clear ignores kinds that are not selected.
    // This drops the references without destroying the objects; the world member is still there
    // when the destructor calls it.
    static void Reset() {
        DC::GameObjectList.clear();
        DC::DrawPointType = Kind::None;
    }
    // Names of the markers that are still alive, in list order.
    static std::vector<std::string> LiveNames() {
        // A reference to a destroyed object tests as false, so stale entries are skipped and not
        // dereferenced.
        std::vector<std::string> names;
        for (auto& ref : DC::GameObjectList)
            if (ref) names.push_back(ref->name());
        return names;
    }

    engine::World world;
};

TEST_F(DrawCurveUtilsTest, NothingIsEnabledAtFirstAndNoneIsNeverEnabled) {
    EXPECT_FALSE(DC::IsEnabled(Kind::None));
    EXPECT_FALSE(DC::IsEnabled(Kind::Jump));
    // Neither kind is enabled, so both calls must leave the list empty and create no object in the
    // world.
    DC::Add(Kind::Jump, "1", Vec3(0));
    DC::Add(Kind::None, "2", Vec3(0));
    DC::Clear(Kind::None);
    EXPECT_TRUE(DC::GameObjectList.empty());
    EXPECT_EQ(nullptr, GameObject::Find("Cube_1"));

    // Selecting None makes it the current kind, yet it still does not count as enabled.
    DC::SetEnabled(Kind::None);
    EXPECT_FALSE(DC::IsEnabled(Kind::None));
}

TEST_F(DrawCurveUtilsTest, MarkersAreNamedColouredScaledAndPlaced) {
    DC::SetEnabled(Kind::PathFinding);
    // For the shorter forms, color and scale hold the defaults that Add should fill in: opaque
    // blue and a scale of 0.1.
    struct Case {
        std::string postfix;
        engine::Color color;
        Vec3 scale;
        int form;  // arguments given: 3, 4 or 5
    };
    const std::vector<Case> cases = {
        {"12", engine::Color(0, 0, 1, 1), Vec3(0.1f), 3},
        {"red", engine::Color(1, 0, 0, 1), Vec3(0.1f), 4},
        {"big", engine::Color(0, 1, 0, 0.5f), Vec3(2, 3, 4), 5},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // x is the row number, so markers stored in the wrong order would fail the position check.
        const Vec3 pos(float(i), 1, 2);
        if (c.form == 3) DC::Add(Kind::PathFinding, c.postfix, pos);
        if (c.form == 4) DC::Add(Kind::PathFinding, c.postfix, pos, c.color);
        if (c.form == 5) DC::Add(Kind::PathFinding, c.postfix, pos, c.color, c.scale);
    }
    // Stops the test here on a wrong count, since the loop below indexes the list by row.
    ASSERT_EQ(cases.size(), DC::GameObjectList.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].postfix);
        GameObject* cube = DC::GameObjectList[i].Get();
        ASSERT_NE(nullptr, cube);
        EXPECT_EQ("Cube_" + cases[i].postfix, cube->name());
        EXPECT_EQ(Vec3(float(i), 1, 2), cube->transform()->position());
        EXPECT_EQ(cases[i].scale, cube->transform()->localScale());
        auto* renderer = cube->GetComponent<engine::Renderer>();
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(cases[i].color, renderer->sharedMaterial()->color());
    }
    // Each marker has its own material instance.
    EXPECT_NE(DC::GameObjectList[0]->GetComponent<engine::Renderer>()->sharedMaterial(),
              DC::GameObjectList[1]->GetComponent<engine::Renderer>()->sharedMaterial());
}

TEST_F(DrawCurveUtilsTest, OtherKindsNeitherAddNorClear) {
    DC::SetEnabled(Kind::PathFinding);
    DC::Add(Kind::PathFinding, "a", Vec3(0));
    // Jump is not selected: this adds nothing, and the Clear after it must not touch the
    // PathFinding marker.
    DC::Add(Kind::Jump, "j", Vec3(0));
    DC::Clear(Kind::Jump);
    EXPECT_EQ(std::vector<std::string>{"Cube_a"}, LiveNames());

    DC::Clear(Kind::PathFinding);
    EXPECT_TRUE(DC::GameObjectList.empty());
    EXPECT_EQ(nullptr, GameObject::Find("Cube_a"));  // destroyed at once, not at the frame's end
}

TEST_F(DrawCurveUtilsTest, SwitchingKindsDestroysThePreviousMarkersReselectingKeepsThem) {
    DC::SetEnabled(Kind::ClickGround);
    DC::Add(Kind::ClickGround, "1", Vec3(0));
    DC::Add(Kind::ClickGround, "2", Vec3(0));
    // A reference held outside the list, so the marker's end can still be seen once the list is
    // empty.
    engine::Ref<GameObject> first = DC::GameObjectList[0];

    // Selecting the current kind again is not a switch and must keep its markers.
    DC::SetEnabled(Kind::ClickGround);
    EXPECT_EQ((std::vector<std::string>{"Cube_1", "Cube_2"}), LiveNames());

    DC::SetEnabled(Kind::RaycastBySkill);
    EXPECT_TRUE(DC::GameObjectList.empty());
    // False without a world tick in between, so the switch destroys the object itself and does
    // more than forget it.
    EXPECT_FALSE(first);
    EXPECT_TRUE(DC::IsEnabled(Kind::RaycastBySkill));
    EXPECT_FALSE(DC::IsEnabled(Kind::ClickGround));
}

TEST_F(DrawCurveUtilsTest, StartLeavesOneBlueMarker) {
    DC::SetEnabled(Kind::RaycastByCamera);
    DC::Add(Kind::RaycastByCamera, "old1", Vec3(0));
    DC::Add(Kind::RaycastByCamera, "old2", Vec3(0));
    // Works like Clear followed by the three-argument Add: both old markers go, and the new one
    // gets the default colour and scale.
    DC::Start(Kind::RaycastByCamera, "new", Vec3(5, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"Cube_new"}, LiveNames());
    auto* renderer = DC::GameObjectList[0]->GetComponent<engine::Renderer>();
    EXPECT_EQ(engine::Color(0, 0, 1, 1), renderer->sharedMaterial()->color());
    EXPECT_EQ(Vec3(0.1f), DC::GameObjectList[0]->transform()->localScale());

    // The kind is checked before anything is cleared, so a call for another kind loses no markers.
    DC::Start(Kind::Jump, "ignored", Vec3(0));  // not selected: keeps everything
    EXPECT_EQ(std::vector<std::string>{"Cube_new"}, LiveNames());
}

}  // namespace
