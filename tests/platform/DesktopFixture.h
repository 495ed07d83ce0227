#pragma once
// The desktop back-end on a "/Platform" object over the stand-in desktop
// library, which is loaded at run time from the path the build passes in.
// `Fake<F>("FakeSdk_...")` reaches the stand-in's controls.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "platform/desktop/DesktopSdkLibrary.h"
#include "platform/desktop/FennicGamePcSdk.h"
#include "platform/desktop/LiveShowModule.h"
#include "platform/desktop/ModuleManager.h"
#include "platform/desktop/SDKModule.h"
#include "platform/desktop/WebActivityModul.h"
#include "platform/desktop/WinHelper.h"

class DesktopTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::Settings::Set(OSTIK_MOBILEPCGAME_TARVO::SDKDLL::kSetting, BRISEL_FAKE_DESKTOP_SDK);
        // Has to follow the new setting, so that the next library call loads from that path rather
        // than using what an earlier test loaded.
        OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Reset();
        OSTIK_MOBILEPCGAME_TARVO::FennicGamePcSdkWrapper::pcsdkHandle = nullptr;
        lib = dlopen(BRISEL_FAKE_DESKTOP_SDK, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        Fake<void()>("FakeSdk_Reset")();
        engine::Application::ResetRequests();
        // Runs actions left over from an earlier test now, so that they cannot show up in this
        // one.
        Platform::WinModule::ModuleManager::CheckQueue();
    }
    void TearDown() override {
        // Drained while the library is still open and the test's objects still exist, since a
        // queued action may refer to either.
        Platform::WinModule::ModuleManager::CheckQueue();
        engine::Settings::Remove(OSTIK_MOBILEPCGAME_TARVO::SDKDLL::kSetting);
        OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Reset();
        // Null if the assertion in `SetUp` failed; gtest runs `TearDown` even then.
        if (lib) dlclose(lib);
        engine::Application::ResetRequests();
        PlatformTest::TearDown();
    }

    template <class F>
    F* Fake(const char* name) {
        auto* f = reinterpret_cast<F*>(dlsym(lib, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // The stand-in's call lines since the last reset (or `ClearCalls`).
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        std::istringstream in(Fake<const char*()>("FakeSdk_Calls")());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    std::vector<std::string> CallsStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        // Matches at position 0 only, so the prefix "Tarvo_Init(" leaves out
        // "Tarvo_InitGameActivity".
        for (auto& c : Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // The desktop back-end with its module host, created at once.
    Platform::WinHelper* MakeDesktop() {
        win = MakePlatform<Platform::WinHelper>();
        manager = win->Manager();
        return win;
    }

    void Frame() { world.Tick(0.016f); }

    // The scripts' messages relayed through "OnCallbackFromPlatform", as
    // parsed envelopes.
    std::vector<Platform::Json> Envelopes() {
        std::vector<Platform::Json> out;
        for (auto& [f, p] : relayed)
            if (f == "OnCallbackFromPlatform") out.push_back(Platform::Json::parse(p));
        return out;
    }

    static std::string Envelope(const std::string& func, const Platform::Json& params,
                                const std::string& callBack = "") {
        return Platform::Json{{"_FUNC_NAME_", func}, {"_CALL_BACK_", callBack}, {"_PARAMS_", params}}.dump();
    }

    void* lib = nullptr;
    Platform::WinHelper* win = nullptr;
    Platform::WinModule::ModuleManager* manager = nullptr;
};
