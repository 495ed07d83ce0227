#include "engine/lua/EngineBindings.h"
#include "engine/lua/WaitBindings.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/Errors.h"
#include "engine/lua/DateTime.h"
#include "engine/lua/GuiBindings.h"
#include "engine/lua/RenderBindings.h"
#include "engine/lua/SceneBindings.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/lua/TweenBindings.h"
#include "engine/lua/UIBindings.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Asset.h"

namespace engine::lua {

namespace {

// The engine log as scripts call it.
struct DebugLog {
    static void Info(const std::string& text) { Log::Info(text); }
    static void Warning(const std::string& text) { Log::Warning(text); }
    static void Error(const std::string& text) { Log::Error(text); }
};

// The application as scripts see it: Quit ends the run after the frame with
// the exit code (0 when none is given).
struct ApplicationScript {
    static void Quit() { Application::Quit(0); }
    static void QuitWith(int code) {
        if (code < 0 || code > 255)
            throw ScriptError("Application.Quit: the exit code " + std::to_string(code) + " is not from 0 to 255");
        Application::Quit(code);
    }
};

void BindApplication(lua_State* L) {
    Class<ApplicationScript>(L, "Application")
        .staticOverloads<&ApplicationScript::Quit, &ApplicationScript::QuitWith>("Quit")
        .finish();
}

// The switches of the settings store, read only, so a script can do what
// the host's own settings say (the sample starts the remote console when
// devtools.console.enabled is on).
struct SettingsScript {
    static bool GetBool(std::string_view key) { return Settings::GetBool(key, false); }
    static bool GetBoolOr(std::string_view key, bool fallback) { return Settings::GetBool(key, fallback); }
};

void BindSettings(lua_State* L) {
    Class<SettingsScript>(L, "Settings")
        .staticOverloads<&SettingsScript::GetBool, &SettingsScript::GetBoolOr>("GetBool")
        .finish();
}

// The root of the engine's data assets, so asset classes link to it.
void BindAssetRoot(lua_State* L) {
    Class<Asset, Object>(L, "Asset").finish();
}

void BindDebug(lua_State* L) {
    NameSharedCallbacks();
    Class<DebugLog>(L, "Debug")
        .staticMethod<&DebugLog::Info>("Log")
        .staticMethod<&DebugLog::Warning>("LogWarning")
        .staticMethod<&DebugLog::Error>("LogError")
        .finish();
}

// Persistent preferences; the getters take an optional default.
struct Prefs {
    static int GetInt(std::string_view key) { return Preferences::GetInt(key); }
    static int GetIntOr(std::string_view key, int d) { return Preferences::GetInt(key, d); }
    static float GetFloat(std::string_view key) { return Preferences::GetFloat(key); }
    static float GetFloatOr(std::string_view key, float d) { return Preferences::GetFloat(key, d); }
    static std::string GetString(std::string_view key) { return Preferences::GetString(key); }
    static std::string GetStringOr(std::string_view key, std::string_view d) {
        return Preferences::GetString(key, d);
    }
};

void BindPreferences(lua_State* L) {
    Class<Preferences>(L, "Preferences")
        .staticOverloads<&Prefs::GetInt, &Prefs::GetIntOr>("GetInt")
        .staticOverloads<&Prefs::GetFloat, &Prefs::GetFloatOr>("GetFloat")
        .staticOverloads<&Prefs::GetString, &Prefs::GetStringOr>("GetString")
        .staticMethod<&Preferences::SetInt>("SetInt")
        .staticMethod<&Preferences::SetFloat>("SetFloat")
        .staticMethod<&Preferences::SetString>("SetString")
        .staticMethod<&Preferences::HasKey>("HasKey")
        .staticMethod<&Preferences::DeleteKey>("DeleteKey")
        .staticMethod<&Preferences::DeleteAll>("DeleteAll")
        .staticMethod<&Preferences::Save>("Save")
        .finish();
}

// Key-framed curves: scripts build them from keys (or take them from the
// host) and hand them to the host operations that sample them.
void BindAnimationCurve(lua_State* L) {
    Class<Keyframe>(L, "Keyframe")
        .record()
        .ctor<Args<>, Args<float, float>, Args<float, float, float, float>>()
        .field<&Keyframe::time>("time")
        .field<&Keyframe::value>("value")
        .field<&Keyframe::inTangent>("inTangent")
        .field<&Keyframe::outTangent>("outTangent")
        .finish();
    Class<AnimationCurve>(L, "AnimationCurve")
        .ctor<Args<>, Args<std::vector<Keyframe>>>()
        .method<&AnimationCurve::Evaluate>("Evaluate")
        .overloads<select<int(const Keyframe&)>(&AnimationCurve::AddKey),
                   select<int(float, float)>(&AnimationCurve::AddKey)>("AddKey")
        .method<&AnimationCurve::RemoveKey>("RemoveKey")
        .property<&AnimationCurve::keys>("keys")
        .property<&AnimationCurve::length>("length")
        .staticMethod<&AnimationCurve::Linear>("Linear")
        .staticMethod<&AnimationCurve::Constant>("Constant")
        .finish();
}

}  // namespace

BindList GetEngineBindList() {
    return {&BindSceneTypes,  &BindAssetRoot,        &BindDebug,       &BindApplication,
            &BindSettings,    &BindPreferences,      &BindAnimationCurve, &BindWaitInstructions,
            &BindRenderTypes, &BindGuiTypes,         &BindTweenTypes};
}

BindList GetEngineUIBindList() {
    return {&BindUIBehaviour, &BindTextAnchor, &BindUITypes, &BindEventDataTypes};
}

}  // namespace engine::lua
