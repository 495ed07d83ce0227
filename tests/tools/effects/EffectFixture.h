#pragma once
// What the effect tool's tests share: a world with its asset store, the
// tool's static settings put back after each test, and a project folder
// whose effect directory ("../effectconfig") exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"
#include "tools/effects/settings/Settings.h"

namespace effecttest {

// Puts the tool's settings back as they were.
class SettingsGuard {
public:
    SettingsGuard()
        : mask_(Effector::Settings::GetToggleMask()),
          xmlDir_(Effector::Settings::effectXmlDir),
          editorDir_(Effector::Settings::effectEditorDir),
          project_(Effector::Settings::projectDir) {}
    ~SettingsGuard() {
        Effector::Settings::ParseToggleMask(mask_);
        Effector::Settings::effectXmlDir = xmlDir_;
        Effector::Settings::effectEditorDir = editorDir_;
        Effector::Settings::projectDir = project_;
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    std::int32_t mask_;
    std::string xmlDir_;
    std::string editorDir_;
    std::filesystem::path project_;
};

class EffectTest : public ::testing::Test {
protected:
    EffectTest() {
        Effector::Settings::projectDir = temp.path() / "project";
        std::filesystem::create_directories(Effector::Settings::projectDir);
        std::filesystem::create_directories(EffectDir());
    }
    std::filesystem::path EffectDir() const { return temp.path() / "effectconfig"; }
    engine::Prefabs& Store() { return engine::Prefabs::Of(world); }
    // An object template registered under a project path.
    engine::GameObject* Template(const std::string& path, const std::string& name) {
        engine::GameObject* go = world.CreateGameObject(name);
        Store().Register(path, go);
        return go;
    }

    SettingsGuard settings;
    testsupport::TempDir temp;
    engine::World world;
};

}  // namespace effecttest
