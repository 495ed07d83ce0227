// The core components that scene content places, added by type name from a
// script under the host's registrations, and the log switches they hold.

#include "tests/app/HostScripts.h"

#include "core/log/GameLog.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace {

using hostscripts::HostScripts;

class CoreComponents : public HostScripts {
protected:
    // The frame rate is a static that the base fixture's Reset does not touch. Without this the 30
    // set through SetFps would stay in force for later tests in the same process.
    ~CoreComponents() override { engine::FrameSettings::targetFrameRate = -1; }
};

TEST_F(CoreComponents, EachIsAddedByTypeName) {
    for (const char* type : {"Utils.GameLog", "Utils.TrailClear", "SetFps", "KeepOnSceneLoad", "SetRotation",
                             "Utils.LoadApp"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Eval(std::string("GameObject('holder'):AddComponent('") + type + "') ~= nil"), "true");
    }
}

TEST_F(CoreComponents, TheLogSwitchesFollowAGameLogAddedByAScript) {
    // before, after and logObject are globals on purpose: each later Eval or Run is a chunk of its
    // own and could not see a local such as L.
    ASSERT_TRUE(Run(R"(
        local L = Utils.GameLogger
        L.IsInfo = true
        before = L.IsInfo  -- no component yet: the write is dropped
        logObject = GameObject("log")
        logObject:AddComponent("Utils.GameLog")
        L.IsInfo = true
        L.IsPerf = true
        after = L.IsInfo and L.IsPerf and not L.IsTimer
    )"));
    EXPECT_EQ(Eval("before"), "false");
    EXPECT_EQ(Eval("after"), "true");
    ASSERT_NE(Utils::GameLog::GetInstance(), nullptr);
    EXPECT_TRUE(Utils::GameLog::GetInstance()->switches().IsInfo);
    ASSERT_TRUE(Run("Object.DestroyImmediate(logObject)"));
    // IsInfo was true just before the object went. Reading false now shows that the switches live
    // in the component and that nothing of them outlasts it.
    EXPECT_EQ(Eval("Utils.GameLogger.IsInfo"), "false");
}

TEST_F(CoreComponents, SmallComponentsDoTheirWorkWhenAddedFromAScript) {
    ASSERT_TRUE(Run(R"(
        kept = GameObject("kept")
        kept:AddComponent("KeepOnSceneLoad")
        GameObject("fps"):AddComponent("SetFps")
    )"));
    // The components get one world tick to do their work before the results are checked.
    Frames(1);
    EXPECT_EQ(engine::FrameSettings::targetFrameRate, 30);
    EXPECT_TRUE(engine::GameObject::Find("kept")->survivesSceneLoad());
    // KeepOnSceneLoad is a script type of its own (without members).
    EXPECT_EQ(Eval("tostring(kept:GetComponent('KeepOnSceneLoad')):match('^KeepOnSceneLoad') ~= nil"), "true");
}

}  // namespace
