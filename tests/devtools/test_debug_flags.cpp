// The debug switches: the scene's DebugFlag and what DebugFlagUtils reads
// and writes through it.

#include <gtest/gtest.h>

#include "devtools/debugflags/DebugFlag.h"
#include "devtools/wrap_Devtools.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

using Utils::DebugFlag;
using Utils::DebugFlagUtils;

// Tests switches that are read and written through static calls but stored in a scene component.
// DebugFlagUtils reaches the current DebugFlag, so its answers follow that component's life: with
// none alive, reads give false and writes are dropped. The script test takes the same route from
// Lua and then looks at the component from C++.
TEST(DebugFlags, SwitchesReadFalseAndWritesAreIgnoredWithoutALiveFlag) {
    engine::World world;
    auto* flag = world.CreateGameObject("flags")->AddComponent<DebugFlag>();
    flag->EnableHpTxtId = true;
    EXPECT_TRUE(DebugFlagUtils::EnableHpTxtId());
    DebugFlagUtils::SetDisableTv(true);
    EXPECT_TRUE(flag->DisableTv);
    EXPECT_TRUE(DebugFlagUtils::DisableTv());
    EXPECT_FALSE(DebugFlagUtils::EnableHitZoneTest());

    engine::Object::DestroyImmediate(flag);  // a destroyed flag reads as absent
    EXPECT_EQ(DebugFlag::GetInstance(), nullptr);
    EXPECT_FALSE(DebugFlagUtils::EnableHpTxtId());
    EXPECT_FALSE(DebugFlagUtils::DisableTv());
    DebugFlagUtils::SetEnableDrawLocation(true);  // ignored
    EXPECT_FALSE(DebugFlagUtils::EnableDrawLocation());
}

TEST(DebugFlags, TheLastFlagCreatedWins) {
    engine::World world;
    auto* first = world.CreateGameObject("a")->AddComponent<DebugFlag>();
    auto* second = world.CreateGameObject("b")->AddComponent<DebugFlag>();
    EXPECT_EQ(DebugFlag::GetInstance(), second);
    DebugFlagUtils::SetEnableHitZoneTest(true);
    // The first flag is still alive, yet the write passes it by, because one instance at a time is
    // current.
    EXPECT_FALSE(first->EnableHitZoneTest);
    EXPECT_TRUE(second->EnableHitZoneTest);
}

TEST(DebugFlags, ScriptsReadAndWriteTheSwitchesAsClassProperties) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    testsupport::RegisterEngineLists(rt.State());
    // The script uses GameObject as well as the devtools classes, so both lists are registered
    // before it runs.
    engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    EXPECT_EQ(lua.Eval("type(Utils.DebugFlagUtils())"), "userdata");
    // The first read happens while no flag exists and must give false, not an error. The flag is
    // added before the write, which would otherwise be lost.
    ASSERT_TRUE(lua.Run(R"(
        before = Utils.DebugFlagUtils.EnableDrawLocation
        flag = GameObject("flag"):AddComponent("Utils.DebugFlag")
        Utils.DebugFlagUtils.EnableDrawLocation = true
    )"));
    EXPECT_EQ(lua.Eval("before"), "false");
    EXPECT_EQ(lua.Eval("Utils.DebugFlagUtils.EnableDrawLocation"), "true");
    EXPECT_TRUE(DebugFlag::GetInstance()->EnableDrawLocation);
}

}  // namespace
