// Curve tools: the dodge-curve copy into clips with its buttons, and the
// phase path drawn in the gizmo pass.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "devtools/testcomponents/curves/AutoJumpCurveViewer.h"
#include "devtools/testcomponents/curves/CurveReadWrite.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::AnimationCurve;
using engine::Vec3;

// Phase k: displacement k units per second, height 1 unit per second.
void FillCurves(Brisel::DodgeCurve& c) {
    AnimationCurve* d[4] = {&c.Phase_1_Displacement, &c.Phase_2_Displacement, &c.Phase_3_Displacement,
                            &c.Phase_4_Displacement};
    AnimationCurve* h[4] = {&c.Phase_1_Height, &c.Phase_2_Height, &c.Phase_3_Height, &c.Phase_4_Height};
    for (int k = 0; k < 4; ++k) {
        *d[k] = AnimationCurve::Linear(0, 0, 10, 10.0f * (k + 1));
        *h[k] = AnimationCurve::Linear(0, 0, 10, 10);
    }
}

TEST(CurveReadWriteButtons, CopyTheCurvesAndFireTheTriggers) {
    engine::World world;
    engine::GUI::Reset();
    auto* go = world.CreateGameObject("model");
    auto* own = go->AddComponent<engine::Animator>();
    auto* tool = go->AddComponent<CurveReadWrite>();
    auto* curve = world.CreateGameObject("curves")->AddComponent<Brisel::DodgeCurve>();
    FillCurves(*curve);
    auto* jump = world.CreateGameObject("jumper")->AddComponent<engine::Animator>();
    tool->curve1 = std::make_shared<engine::AnimationClip>("c1");
    tool->curve4 = std::make_shared<engine::AnimationClip>("c4");

    // Without the animator no buttons are shown.
    tool->Curve = curve;
    engine::GUI::InjectClick({40, 120});
    engine::RunGuiPass(world);
    EXPECT_TRUE(own->calls().empty());

    tool->jumpAnimator = jump;
    engine::GUI::InjectClick({40, 120});  // "第1段" before any copy: the clips stay as they were
    engine::RunGuiPass(world);
    EXPECT_EQ(own->calls(), (std::vector<std::string>{"SetTrigger curve1"}));
    EXPECT_EQ(jump->calls(), (std::vector<std::string>{"SetTrigger jump1"}));
    EXPECT_TRUE(tool->curve1->curves().empty());

    engine::LogCapture log;
    engine::GUI::InjectClick({40, 40});
    engine::RunGuiPass(world);
    EXPECT_TRUE(log.Contains("读取成功"));
    ASSERT_EQ(tool->curve4->curves().size(), 2u);
    EXPECT_EQ(tool->curve4->curves()[0].path, "jump");
    EXPECT_EQ(tool->curve4->curves()[0].propertyName, "localPosition.x");
    EXPECT_FLOAT_EQ(tool->curve4->curves()[0].curve.Evaluate(1), 4);
    EXPECT_EQ(tool->curve4->curves()[1].propertyName, "localPosition.y");
    // Copying again replaces rather than adds.
    engine::GUI::InjectClick({40, 40});
    engine::RunGuiPass(world);
    EXPECT_EQ(tool->curve1->curves().size(), 2u);

    struct Case {
        float y;
        const char* own;
        const char* jump;
    };
    const Case cases[] = {{80, "return", "gostate"}, {160, "curve2", "jump2"}, {200, "curve3", "jump3"},
                          {240, "curve4", "jump4"}};
    for (const Case& c : cases) {
        engine::GUI::InjectClick({40, c.y});
        engine::RunGuiPass(world);
        EXPECT_EQ(own->calls().back(), std::string("SetTrigger ") + c.own);
        EXPECT_EQ(jump->calls().back(), std::string("SetTrigger ") + c.jump);
    }
}

class CurveViewer : public ::testing::Test {
protected:
    CurveViewer() {
        engine::Application::isEditor = true;
        actor = world.CreateGameObject("actor")->transform();
        curve = world.CreateGameObject("curves")->AddComponent<Brisel::DodgeCurve>();
        FillCurves(*curve);
        viewer = world.CreateGameObject("viewer")->AddComponent<AutoJumpCurveViewer>();
        viewer->Actor = actor;
        viewer->Curve = curve;
    }
    ~CurveViewer() override { engine::Application::isEditor = false; }
    std::size_t Lines() {
        world.DrawGizmos();
        return engine::Gizmos::Commands().size();
    }

    engine::World world;
    engine::Transform* actor = nullptr;
    Brisel::DodgeCurve* curve = nullptr;
    AutoJumpCurveViewer* viewer = nullptr;
};

TEST_F(CurveViewer, DefaultsBranchTwiceAndNeverDrawPhaseFour) {
    // Phases 1, 2 and 3 of 149 segments each; time3 = 0 so no phase 4.
    ASSERT_EQ(Lines(), 3u * 149u);
    const auto& c = engine::Gizmos::Commands();
    // Phase 1 faces 80 degrees; its first segment covers 1/30 s.
    const float a = 80 / 180.0f * 3.14159265f;
    EXPECT_NEAR(c[0].b.x, std::sin(a) / 30, 1e-5);
    EXPECT_NEAR(c[0].b.y, 1.0f / 30, 1e-5);
    // Phase 2 starts after the 16th segment (t = 16/30 > 0.5), where that segment ended.
    EXPECT_EQ(c[16].a, c[15].b);
    const float a2 = 150 / 180.0f * 3.14159265f;
    EXPECT_NEAR(c[16].b.x - c[16].a.x, 2 * std::sin(a2) / 30, 1e-4);
    // Phase 1 goes on after the branch (drawn after all of phase 2 and 3).
    EXPECT_EQ(c[16 + 2 * 149].a, c[15].b);
}

TEST_F(CurveViewer, PhaseFourNeverBranchesAndStepsAreChecked) {
    viewer->time3 = 0.5f;
    viewer->time4 = 0.5f;
    EXPECT_EQ(Lines(), 4u * 149u);
    viewer->timeUnit = 6;  // larger than MaxTime
    EXPECT_EQ(Lines(), 0u);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        viewer->timeUnit = bad;
        EXPECT_EQ(Lines(), 0u) << bad;
    }
    viewer->timeUnit = 1.0f / 30;
    viewer->Curve = nullptr;
    EXPECT_EQ(Lines(), 0u);
}

TEST_F(CurveViewer, ABranchAtAnExactStepTimeWaitsForTheNextStep) {
    viewer->timeUnit = 0.25f;  // exact in binary
    viewer->MaxTime = 1;
    viewer->time1 = 0.5f;
    viewer->time2 = 0;
    ASSERT_EQ(Lines(), 8u);
    const auto& c = engine::Gizmos::Commands();
    // Segments 0, 1 (t = 0.5, not past it), 2 (t = 0.75): the branch follows segment 2.
    EXPECT_EQ(c[3].a, c[2].b);
    const float a2 = 150 / 180.0f * 3.14159265f;
    EXPECT_NEAR(c[3].b.x - c[3].a.x, 2 * std::sin(a2) * 0.25f, 1e-4);
}

}  // namespace
