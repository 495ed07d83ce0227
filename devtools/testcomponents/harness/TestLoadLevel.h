#pragma once
// Seven GUI buttons that load scenes, bundles and audio from the streaming
// assets folder, and a progress line each GUI pass while a scene loads. The
// object survives scene loads.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiPass.h"
#include "engine/resources/AssetBundle.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

class TestLoadLevel : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    static constexpr const char* kSceneExtension = ".scene";    // Scene files.
    static constexpr const char* kTemplateExtension = ".prefab";  // Object-template files.

    std::shared_ptr<engine::SceneLoadOperation> ao;  // The scene load being watched.
    std::shared_ptr<engine::AssetBundle> ab;         // Scene bundle of the last `load` task.
    engine::Transform* source = nullptr;             // Moved by "test setparent"; set in the scene.
    engine::Transform* toTarget = nullptr;           // Its new parent; set in the scene.
    engine::AudioClipPtr clip;                       // Played by "play audio".

    void Start() override;
    void OnGUI() override;

    // Plays `clip` once on this object's audio source.
    void play();
    void freeclip() { clip.reset(); }

    // "file:///" + the full path of `file` in the streaming-assets folder.
    static std::string StreamingUrl(std::string_view file);

private:
    void WatchSceneLoad();
    engine::Task load();
    engine::Task loadasset();
    engine::Task loadaudioasset();
};
