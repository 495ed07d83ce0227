// The executable's bind list: every registration of the host, after the
// engine's, gives a sound registry.

#include <gtest/gtest.h>

#include "app/HostBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

TEST(HostBindings, RegistryIsSoundAndHoldsTheWidgets) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), app::HostBindList());
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
    testsupport::ScriptProbe lua(rt);
    EXPECT_EQ(lua.Eval("type(Brisel.TableView)"), "table");
    EXPECT_EQ(lua.Eval("type(ScrollRect)"), "table");
}
