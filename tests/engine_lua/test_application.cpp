// The application and the settings' switches as scripts see them, and why a
// module the runtime runs gave nothing.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "SampleTypes.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/lua/Errors.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Adds the engine lists to the state that LuaTest has already filled with the sample types. Quit
// requests live in static members shared by the whole process, so they are reset on both sides of
// a test.
class ApplicationScript : public LuaTest {
protected:
    ApplicationScript() {
        testsupport::RegisterEngineLists(rt.State());
        engine::Application::ResetRequests();
    }
    ~ApplicationScript() override {
        engine::Application::ResetRequests();
        // Overrides are static too; without this, one applied in a test would still be set in the
        // next.
        engine::Settings::Clear();
    }
};

TEST_F(ApplicationScript, QuitAsksForTheEndOfTheRunWithItsCode) {
    Run("Application.Quit(3)");
    EXPECT_TRUE(engine::Application::quitRequested);
    EXPECT_EQ(engine::Application::quitExitCode, 3);
    // Without this reset the flag left by Quit(3) would satisfy the next check on its own.
    engine::Application::ResetRequests();
    Run("Application.Quit()");
    EXPECT_TRUE(engine::Application::quitRequested);
    EXPECT_EQ(engine::Application::quitExitCode, 0);
}

TEST_F(ApplicationScript, AnExitCodeOutsideAByteIsAScriptError) {
    // The nearest values outside either end of the range 0 to 255.
    for (const char* code : {"256", "-1"}) {
        EXPECT_NE(ErrorOf(std::string("Application.Quit(") + code + ")").find("is not from 0 to 255"),
                  std::string::npos)
            << code;
        // A refused code must leave no request behind, so the range check has to come before the
        // flag is set.
        EXPECT_FALSE(engine::Application::quitRequested);
    }
}

TEST_F(ApplicationScript, ScriptsReadTheSettingsSwitches) {
    EXPECT_EQ(Eval("Settings.GetBool('devtools.console.enabled', false)"), "false");
    EXPECT_EQ(Eval("Settings.GetBool('sample.absent', true)"), "true");
    // The calls below pass false or no default, so a true result can come only from this override.
    engine::Settings::ApplyOverride("devtools.console.enabled=true");
    EXPECT_EQ(Eval("Settings.GetBool('devtools.console.enabled', false)"), "true");
    EXPECT_EQ(Eval("Settings.GetBool('devtools.console.enabled')"), "true");
}

TEST_F(ApplicationScript, DoFileSaysWhyAModuleGaveNothing) {
    const std::map<std::string, std::string> sources = {
        {"broken", "error('boom')"},
        {"fine", "return {}"},
    };
    // The loader has three outcomes: source text, no text but a path that was tried, and no text
    // with absName left alone. The last two lead to the different messages checked below. It holds
    // sources by reference, so it must not be called after this test body ends.
    rt.SetLoader([&](const std::string& name, std::string& absName) -> std::optional<std::string> {
        if (name == "missing") {
            absName = "/scripts/missing.lua";
            return std::nullopt;
        }
        auto it = sources.find(name);
        if (it == sources.end()) return std::nullopt;
        absName = "/scripts/" + name + ".lua";
        return it->second;
    });
    std::string error;
    // With an error string supplied, a script that raises is reported as a false result plus text,
    // not as an exception.
    EXPECT_FALSE(rt.DoFile("broken", &error));
    EXPECT_NE(error.find("/scripts/broken.lua:1: boom"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback:"), std::string::npos) << error;
    // Emptied so that the check after the good module doesn't see the text of the broken one.
    error.clear();
    EXPECT_TRUE(rt.DoFile("fine", &error));
    EXPECT_EQ(error, "");
    try {
        rt.DoFile("missing");
        // Reached only if DoFile returns normally, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE() << "no error";
    } catch (const engine::lua::ScriptError& e) {
        EXPECT_STREQ(e.what(), "module 'missing' not found: there is no file /scripts/missing.lua");
    }
    try {
        // This name is neither "missing" nor in sources, so no path is set and the message ends
        // without one.
        rt.DoFile("elsewhere");
        ADD_FAILURE() << "no error";
    } catch (const engine::lua::ScriptError& e) {
        EXPECT_STREQ(e.what(), "module 'elsewhere' not found");
    }
}

}  // namespace
