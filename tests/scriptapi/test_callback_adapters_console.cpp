// The integer result of a callback, through the property console's getters
// as the host registers them: what the overlay draws for each answer. (Kept
// apart from the UI widgets: the immediate-mode GUI has its own text
// anchors.)

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devtools/wrap_Devtools.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

class ConsoleGetters : public ::testing::Test {
protected:
    ConsoleGetters() {
        engine::lua::RegisterNow(rt.State(), engine::lua::GetEngineBindList());
        engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    }
    ~ConsoleGetters() override { engine::GUI::Reset(); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

struct GetterCase {
    const char* function;  // Script source of the getter.
    const char* shown;     // The value the overlay draws.
    const char* logs;      // Part of the one error line logged; empty for none.
};

}  // namespace

TEST_F(ConsoleGetters, TheGettersAnswerIsReadAsAnIntegerAndABadOneReadsZero) {
    ASSERT_TRUE(lua.Run("console = GameObject('overlay'):AddComponent('ADebugger.ADebugConsole')"));
    const GetterCase cases[] = {
        {"function() return 7 end", "7", ""},
        {"function() return -7.9 end", "-7", ""},  // toward zero
        {"function() return '12' end", "12", ""},  // a numeric string is a number
        {"function() return 2147483647 end", "2147483647", ""},
        {"function() return 1e12 end", "0", "range of its integer type"},
        {"function() return -1e12 end", "0", "range of its integer type"},
        {"function() return 0/0 end", "0", "range of its integer type"},
        {"function() return true end", "0", "number expected, got boolean"},
        {"function() end", "0", ""},
        {"function() error('no value') end", "0", "no value"},
    };
    lua_State* cb = rt.Bind().callbackThread;
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.function);
        ASSERT_TRUE(lua.Run(std::string("console:ClearProperties()  console:AddProperty('p', ") + c.function + ")"));
        const std::pair<int, int> before{lua_gettop(rt.State()), lua_gettop(cb)};
        engine::LogCapture log;
        world.Tick(0.02f);  // samples
        engine::RunGuiPass(world);
        ASSERT_FALSE(engine::GUI::Commands().empty());
        EXPECT_EQ(engine::GUI::Commands().front().text, std::string("p: ") + c.shown);
        engine::GUI::Reset();
        EXPECT_EQ((std::pair<int, int>{lua_gettop(rt.State()), lua_gettop(cb)}), before);
        const std::vector<std::string> errors = log.Texts(engine::LogType::Error);
        if (*c.logs == '\0') {
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.logs), std::string::npos) << errors[0];
        }
    }
}
