// The registry as a whole: its 185 operations in order, the self-check over
// a start-up's whole registry (names at each position, kinds, bases,
// reachability, member totals), failed registrations, and nested
// enumerations registered before their enclosing entries.

#include <iostream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "scriptapi/RegistryCheck.h"
#include "tests/scriptapi/RegistryFixture.h"
#include "tests/support/ScriptProbe.h"

namespace {

using registrytest::StartedRegistry;

TEST(BindCustomList, HoldsOneOperationPerEntryAndIsNewOnEveryCall) {
    engine::lua::BindList first = BindCustom::GetBindList();
    ASSERT_EQ(first.size(), 185u);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(static_cast<bool>(first[i])) << "operation " << i + 1;
    // Emptying one list leaves the next untouched: nothing is shared.
    first.clear();
    EXPECT_EQ(BindCustom::GetBindList().size(), 185u);
}

TEST_F(StartedRegistry, SelfCheckPassesOverTheWholeStartUpRegistry) {
    const scriptapi::RegistryCheckReport report = scriptapi::CheckBindCustom(rt.State());
    const std::string table = scriptapi::FormatRegistryReport(report);
    std::cout << table;
    EXPECT_TRUE(report.Ok()) << table;
    ASSERT_EQ(report.positions.size(), 185u);

    const scriptapi::RegistryTotals& t = report.own;
    EXPECT_EQ(t.components, 82u);  // Utils.GameLogger stays a static class
    EXPECT_EQ(t.plainWithCtor + t.plainWithoutCtor, 38u);
    // LuaPut has one: a script-made object put in as its instance is held
    // by the registration while it is the instance.
    EXPECT_EQ(t.plainWithCtor, 31u);
    EXPECT_EQ(t.records, 7u);
    EXPECT_EQ(t.assets, 1u);
    EXPECT_EQ(t.enumerations, 4u);
    RecordProperty("own_operations", static_cast<int>(t.operations));
    RecordProperty("own_accessors", static_cast<int>(t.Accessors()));
}

TEST_F(StartedRegistry, NestedEnumerationsSurviveTheirEnclosingEntries) {
    // Both are registered by the host's own list, before the registry opens
    // the enclosing class on the same path.
    EXPECT_EQ(probe.Eval("Water.WaterMode.Reflective"), "1");
    EXPECT_EQ(probe.Eval("type(WeatherSystem.DAYTIMETYPE.DAYTIME_NIGHT)"), "number");
    EXPECT_EQ(probe.Eval("Utils.DrawCurveUtils.EDrawPointType.RaycastByArrange"), "6");
    // And the enclosing entries are whole classes all the same.
    EXPECT_EQ(probe.Eval("type(WeatherSystem.PhasesPerDay)"), "number");
    EXPECT_EQ(probe.Eval("GameObject('w'):AddComponent('Water') ~= nil"), "true");
}

TEST(RegistrationFailures, AreLoggedStartUpGoesOnAndTheSelfCheckFails) {
    engine::lua::ScriptRuntime rt;
    engine::LogCapture log;
    bool laterRan = false;
    engine::lua::BindListSource list = [&laterRan]() -> engine::lua::BindList {
        return {[](lua_State* L) { engine::lua::Enum(L, "Fine").value("A", 1).finish(); },
                [](lua_State*) { throw std::runtime_error("no such type"); },
                [&laterRan](lua_State*) { laterRan = true; }};
    };
    bool completed = false;
    engine::lua::RegistrationTask::Hooks hooks;
    hooks.complete = [&completed] { completed = true; };
    engine::lua::RegistrationTask task(rt.State(), {list}, hooks);
    for (int frame = 0; frame < 100 && !task.Step(); ++frame) {
    }
    EXPECT_TRUE(completed);
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(log.Contains("registration 1 failed: no such type"));
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    ASSERT_FALSE(report.Ok());
    EXPECT_EQ(report.problems.front(), "registration 1 failed: no such type");
}

TEST(RegistryCheck, FindsAnEntryOutOfPlace) {
    // The registry with two own entries swapped fails on both positions.
    engine::lua::ScriptRuntime rt;
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), scriptapi::GetHostTypesBindList());
    engine::lua::BindList list = BindCustom::GetBindList();
    std::swap(list[2], list[3]);  // LODGroupClassify and Benchmark
    engine::lua::RegisterNow(rt.State(), list);
    const scriptapi::RegistryCheckReport report = scriptapi::CheckBindCustom(rt.State());
    ASSERT_EQ(report.problems.size(), 2u) << scriptapi::FormatRegistryReport(report);
    EXPECT_EQ(report.problems[0], "entry 3 is Benchmark, not LODGroupClassify");
    EXPECT_EQ(report.problems[1], "entry 4 is LODGroupClassify, not Benchmark");
}

}  // namespace
