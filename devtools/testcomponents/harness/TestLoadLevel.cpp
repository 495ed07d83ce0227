/*
 * Runs scene, prefab and audio loads as coroutines started from GUI buttons. The bundle tasks
 * share FetchBundle, which suspends them until the download is done. Scene loads leave their
 * operation in ao, and OnGUI reports on it in each pass until it is done, then drops it. The last
 * scene bundle waits in ab for that moment, and the audio task leaves its result in clip for play.
 */
#include "devtools/testcomponents/harness/TestLoadLevel.h"

#include <filesystem>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace {

using engine::Log;

// Fetches `url`, waits for it and opens the result as a bundle (none when
// it is not one); the fetch is released on return.
engine::Task FetchBundle(std::string url, std::shared_ptr<engine::AssetBundle>* out) {
    // url is taken by value so that the coroutine owns it across the wait. The caller's out
    // pointer must stay valid until the task ends; the callers here pass a local of their own
    // suspended coroutine.
    auto fetch = engine::UrlFetch::Get(std::move(url));
    engine::Until fetched{[fetch] { return fetch->isDone(); }};
    co_await fetched;
    *out = engine::AssetBundle::Open(*fetch);
}

void LogAssetNames(const engine::AssetBundle* bundle) {
    if (!bundle) return;
    for (const auto& name : bundle->GetAllAssetNames()) Log::Info("    asset: " + name);
}

std::string DefaultText(const engine::Object* object) { return object ? object->name() : "null"; }

}  // namespace

std::string TestLoadLevel::StreamingUrl(std::string_view file) {
    std::string full = (std::filesystem::absolute(engine::Application::streamingAssetsPath) / file).generic_string();
    return "file://" + std::string(full.starts_with('/') ? "" : "/") + full;
}

// Without this, a scene load could destroy the component that still has to watch ao and unload ab.
void TestLoadLevel::Start() { gameObject()->SetSurvivesSceneLoad(true); }

void TestLoadLevel::OnGUI() {
    using engine::GUI;
    using engine::Rect;
    if (GUI::Button(Rect(100, 100, 100, 40), "load maincity")) ao = engine::LoadSceneAsync("Maincity");
    if (GUI::Button(Rect(100, 200, 100, 40), "load ectype1")) StartCoroutine(load());
    if (GUI::Button(Rect(100, 300, 100, 40), "load prefab")) StartCoroutine(loadasset());
    if (GUI::Button(Rect(100, 400, 100, 40), "test setparent") && source) source->SetParent(toTarget, true);
    if (GUI::Button(Rect(100, 500, 100, 40), "test audio")) StartCoroutine(loadaudioasset());
    if (GUI::Button(Rect(250, 500, 100, 40), "play audio")) play();
    if (GUI::Button(Rect(400, 500, 100, 40), "unloadall")) engine::UnloadUnusedAssets();
    // Checked after the buttons, so a load started in this pass is reported at once.
    if (ao) WatchSceneLoad();
}

void TestLoadLevel::WatchSceneLoad() {
    engine::World* world = engine::World::Current();
    if (!world) return;
    int active = 0;
    world->VisitObjects(
        [&](engine::GameObject*) {
            ++active;
            return true;
        },
        false);
    const engine::Scene* scene = world->activeScene();
    // A line reads like "120, Login,0.5,False,42": frame, active scene, progress, done flag,
    // object count.
    std::ostringstream line;
    line << world->clock().frameCount << ", " << (scene ? scene->name() : std::string()) << "," << ao->progress
         << "," << (ao->isDone ? "True" : "False") << "," << active;
    Log::Info(line.str());
    if (!ao->isDone) return;
    // ab is not cleared after unloading, so the isLoaded test keeps a later scene load from
    // unloading it again.
    if (ab && ab->isLoaded()) ab->Unload(false);
    Log::Info("ao done");
    ao.reset();
}

void TestLoadLevel::play() {
    // The audio source only supplies the volume; the clip is played at this object's position.
    auto* audio = gameObject()->GetComponent<engine::AudioSource>();
    if (!audio || !clip) return;
    engine::AudioPlayback::PlayClipAtPoint(clip.get(), transform()->position(), audio->volume());
}

engine::Task TestLoadLevel::load() {
    Log::Info("load shaders ab");
    std::shared_ptr<engine::AssetBundle> shaders;
    co_await FetchBundle(StreamingUrl("shaders.bundle"), &shaders);
    // The shader bundle stays loaded (the store holds it) for the scene's materials.
    Log::Info("load shaders ab done");
    std::shared_ptr<engine::AssetBundle> scene;
    co_await FetchBundle(StreamingUrl(std::string("scene/ectype1") + kSceneExtension + ".bundle"), &scene);
    // Stored before the scene load starts, so that WatchSceneLoad can unload it at the end. It is
    // null when the bundle did not open, and the scene load is still requested.
    ab = scene;
    Log::Info("load ectype1 ab done");
    ao = engine::LoadSceneAsync("ectype1");
}

engine::Task TestLoadLevel::loadasset() {
    Log::Info("load paneltasktrack ab");
    std::shared_ptr<engine::AssetBundle> bundle;
    co_await FetchBundle(StreamingUrl(std::string("ui/panel/paneltasktrack") + kTemplateExtension + ".bundle"),
                         &bundle);
    Log::Info("load paneltasktrack ab done");
    LogAssetNames(bundle.get());
    if (!bundle) co_return;
    auto request = bundle->LoadAssetAsync(std::string("UI/Panel/paneltasktrack") + kTemplateExtension);
    // The lambda holds its own reference to the request, which keeps it alive during the wait.
    engine::Until loaded{[request] { return request->isDone; }};
    co_await loaded;
    Log::Info("loaded " + DefaultText(request->asset.get()));
}

engine::Task TestLoadLevel::loadaudioasset() {
    Log::Info("load audiotest ab");
    std::shared_ptr<engine::AssetBundle> bundle;
    co_await FetchBundle(StreamingUrl("audiotest"), &bundle);
    Log::Info("load audiotest ab done");
    LogAssetNames(bundle.get());
    if (!bundle) co_return;
    const auto names = bundle->GetAllAssetNames();
    // The last listed asset is taken; a bundle that lists none leads to a request with an empty
    // name.
    auto request = bundle->LoadAssetAsync(names.empty() ? std::string() : names.back());
    engine::Until loaded{[request] { return request->isDone; }};
    co_await loaded;
    // An asset of another type gives a null clip, which is logged as "null" and makes play return
    // without a sound.
    clip = std::dynamic_pointer_cast<engine::AudioClip>(request->asset);
    Log::Info("loaded " + DefaultText(clip.get()));
    bundle->Unload(false);
    play();
}
