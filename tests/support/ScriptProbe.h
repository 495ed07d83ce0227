#pragma once
// Runs Lua test chunks on a script runtime and reads results back as text,
// for the tests that drive host classes through real scripts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"

namespace testsupport {

// Registers the engine's two lists (its types, then its UI types), as every
// start-up does before the host's own.
inline void RegisterEngineLists(lua_State* L) {
    engine::lua::RegisterNow(L, engine::lua::GetEngineBindList());
    engine::lua::RegisterNow(L, engine::lua::GetEngineUIBindList());
}

class ScriptProbe {
public:
    explicit ScriptProbe(engine::lua::ScriptRuntime& rt) : rt_(rt) {}

    // Runs `code`; a compile or run-time error fails with the last log line.
    ::testing::AssertionResult Run(const std::string& code, const std::string& chunkName = "=test") {
        engine::LogCapture log;
        if (rt_.RunChunk(code, chunkName)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (log.Texts().empty() ? std::string("?") : log.Texts().back());
    }
    // tostring(expr), evaluated in the runtime.
    std::string Eval(const std::string& expr) {
        EXPECT_TRUE(Run("__result = tostring(" + expr + ")"));
        return Result();
    }
    // The error `code` raises, as text; empty when it does not raise.
    std::string ErrorOf(const std::string& code) {
        EXPECT_TRUE(
            Run("local ok, err = pcall(function() " + code + " end)\n__result = ok and '' or tostring(err)"));
        return Result();
    }
    // Runs `step` until `expr` reads `want`, for at most five seconds.
    bool PumpUntil(const std::string& step, const std::string& expr, const std::string& want) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Eval(expr) != want) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (!Run(step)) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // The global __result as text ("" when it is not a string or number).
    std::string Result() {
        lua_State* L = rt_.State();
        lua_getglobal(L, "__result");
        std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }

private:
    engine::lua::ScriptRuntime& rt_;
};

}  // namespace testsupport
