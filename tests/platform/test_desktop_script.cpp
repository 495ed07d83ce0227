// The desktop back-end from a script: its own class with the desktop
// operations, registrations that pass the registry check, and a login from
// the library's thread reaching the script's platform callback.

#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/wrap_Platform.h"
#include "tests/support/ScriptProbe.h"

using namespace Platform;

namespace {

class DesktopScriptTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        testsupport::RegisterEngineLists(runtime.State());
        BindPlatform(runtime.State());
        MakeDesktop();
        win->callback = nullptr;  // the script sets its own
    }
    bool Run(const std::string& chunk) { return runtime.RunChunk(chunk); }

    engine::lua::ScriptRuntime runtime;
};

}  // namespace

TEST_F(DesktopScriptTest, ScriptsSeeTheDesktopClassAndItsLogin) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(runtime.State());
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    ASSERT_TRUE(Run(R"(
        local helper = Platform.PlatformHelper.GetHelper()
        assert(helper:GetChannelId() == "9")
        assert(helper:GetMediaID() == -1)
        assert(helper:GetAppUDID() == "")
        assert(helper:SdkIsHasLogin() == false)
        assert(Platform.WinHelper.OnEngineInit == nil)
        messages = {}
        helper.callback = function(func, param) messages[#messages + 1] = func .. "|" .. param end
        helper:SdkLogin()
    )"));
    Fake<void(const char*, const char*, int, int)>("FakeSdk_FireLogin")("u9", "tk", 3, 4);
    ASSERT_TRUE(Run("assert(#messages == 0)"));
    Frame();
    EXPECT_TRUE(Run(R"(
        local helper = Platform.PlatformHelper.GetHelper()
        assert(#messages == 1 and messages[1] == "OnSdkLoginSucceed|u9\ttk", messages[1])
        assert(helper:SdkIsHasLogin() == true)
        assert(helper:GetSDKOSInt() == 3)
    )"));
}
