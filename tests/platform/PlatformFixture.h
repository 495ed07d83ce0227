#pragma once
// A world with the root object "Platform" carrying a facade, the recording
// shell installed, and the facade's statics back at their start values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "platform/android/AndroidShell.h"
#include "platform/facade/PlatformHelper.h"
#include "platform/android/RecordingShell.h"

class PlatformTest : public ::testing::Test {
protected:
    using Relay = std::pair<std::string, std::string>;  // Script function, parameter text.

    void SetUp() override {
        engine::MainThreadQueue::Instance().Clear();
        Platform::AndroidShell::Install(shell);
        Platform::PlatformHelper::helper.Reset();
        Platform::PlatformHelper::resultCallBackIndex = 0;
        Platform::PlatformHelper::resultCallBackMap.clear();
        Platform::PlatformHelper::BUNDLE_RES_VERSION = "999.999.999";
        Platform::PlatformHelper::PATCH_RES_VERSION = "999";
        Platform::PlatformHelper::CDN_MAIN.clear();
        Platform::PlatformHelper::CDN_CONF.clear();
    }
    void TearDown() override {
        Platform::AndroidShell::Install(nullptr);
        engine::MainThreadQueue::Instance().Clear();
    }

    // The root object "Platform" with a facade of type T whose script
    // callback records into `relayed`.
    template <class T>
    T* MakePlatform() {
        engine::GameObject* go = engine::GameObject::Create("Platform");
        T* facade = go->AddComponent<T>();
        facade->callback = [this](const std::string& f, const std::string& p) { relayed.emplace_back(f, p); };
        return facade;
    }

    engine::World world;
    std::shared_ptr<Platform::RecordingShell> shell = std::make_shared<Platform::RecordingShell>();
    std::vector<Relay> relayed;  // What reached the scripts, in order.
};
