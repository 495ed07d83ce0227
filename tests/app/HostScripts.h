#pragma once
// A script runtime with exactly the registrations of the brisel executable
// (the engine list, then the host list), a world ticking it, and the
// registry statics put back around each test.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/HostBindings.h"
#include "boot/resources/API.h"
#include "boot/scripts/LuaModule.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/World.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/ScriptProbe.h"

namespace hostscripts {

class HostScripts : public ::testing::Test {
protected:
    HostScripts() : probe(rt) {
        Reset();
        API::ScriptRuntime = &rt;
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), app::HostBindList());
        world.SetScriptTickHook([this](float dt) { rt.Tick(dt); });
    }
    ~HostScripts() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        Reset();
        API::ScriptRuntime = nullptr;
    }
    static void Reset() {
        ResUpdater::Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        Platform::PlatformHelper::helper.Reset();
        Platform::PlatformHelper::CDN_MAIN.clear();
        Platform::PlatformHelper::CDN_CONF.clear();
        LuaModule::ClearTables();
        LuaModule::ClearStore();
    }
    ::testing::AssertionResult Run(const std::string& code) { return probe.Run(code); }
    std::string Eval(const std::string& expr) { return probe.Eval(expr); }
    std::string ErrorOf(const std::string& code) { return probe.ErrorOf(code); }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            world.Tick(dt);
    }
    // Ticks (with a short real pause, for loopback fetches) until `done`
    // holds; false after five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe probe;
};

}  // namespace hostscripts
