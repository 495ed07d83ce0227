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
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectorTrackGroup.h"
#include "tools/effects/tree/ItemFactory.h"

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

    // An empty effect 1001 "fire" on an attacker made from a template, with
    // its top node.
    void MakeEffect(std::int32_t id = 1001, const std::string& name = "fire") {
        if (!attackerTemplate) attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
        group = Effector::EffectorTrackGroup::makeSkeleton(id, name, attackerTemplate);
        top = Effector::ItemFactory::CreateAction<Effector::PlayEffectBuffTemplate>(nullptr, group);
    }
    template <class T>
    T* Add(Effector::EffectorAction* parent, float fire = -1.0f, float duration = -1.0f) {
        T* node = Effector::ItemFactory::CreateAction<T>(parent, group);
        if (fire >= 0.0f) node->SetFiretime(fire);
        if (duration >= 0.0f) node->SetDuration(duration);
        return node;
    }
    engine::GameObject* Attacker() const { return group->Actor() ? group->Actor()->gameObject() : nullptr; }
    std::filesystem::path SavedFile() const { return EffectDir() / (std::to_string(group->effectId) + "_" +
                                                                   group->effectBuffTemplateName + ".xml"); }

    SettingsGuard settings;
    testsupport::TempDir temp;
    engine::World world;
    engine::GameObject* attackerTemplate = nullptr;      // Made by MakeEffect when not set.
    Effector::EffectorTrackGroup* group = nullptr;       // Of the latest MakeEffect.
    Effector::PlayEffectBuffTemplate* top = nullptr;     // Its top node.
};

// Elements, attribute order and values, and child elements of two trees;
// "" when they are the same, else where they differ first.
inline std::string StructureDiff(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& at = "") {
    const std::string here = at + "/" + a.name();
    if (std::string(a.name()) != b.name()) return here + ": element " + b.name();
    pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute())
        if (std::string(x.name()) != y.name() || std::string(x.value()) != y.value())
            return here + ": " + x.name() + "=\"" + x.value() + "\" against " + y.name() + "=\"" + y.value() + "\"";
    if (x || y) return here + ": attribute count";
    pugi::xml_node c = a.first_child(), d = b.first_child();
    auto skip = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    for (c = skip(c), d = skip(d); c && d; c = skip(c.next_sibling()), d = skip(d.next_sibling()))
        if (std::string diff = StructureDiff(c, d, here); !diff.empty()) return diff;
    if (c || d) return here + ": child count";
    return "";
}

}  // namespace effecttest
