#pragma once
// What the scripts fill before a story cutscene plays: the hero's sex,
// career and name, the role objects that stand in for group actors, the
// audio volume, the replacement texts and the weather callback. Track
// conditions, the hero-actor swap and the cutscene clips read it.

#include <array>
#include <memory>
#include <string>

#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/GameObject.h"

enum class LuaCondition : int {
    None = 0,
    isQhBoy, isJkGirl, isBoy, isGirl, isQhGirl, isJkBoy, isSsBoy, isSsGirl, isYsBoy, isYsGirl,
    isJsBoy, isJsGirl, isXhBoy, isXhGirl, isDjBoy, isDjGirl, isQsBoy, isQsGirl, isYxBoy, isYxGirl,
    isShengsuanBoy, isShengsuanGirl, isTsBoy, isTsGirl, isGwBoy, isGwGirl,
    isJIAN_Boy, isQIANG_Boy, isYI_Boy, isSHU_Boy, isJIAN_Girl, isQIANG_Girl, isYI_Girl, isSHU_Girl,
    isChong_Boy, isChong_Girl, isHuaYu_Boy, isHuaYu_Girl,
    isRole1_Boy, isRole2_Boy, isRole1_Girl, isRole2_Girl,
};

class LuaPut {
public:
    using ActSetWeatherHandler = engine::lua::Action<int>;  // the plain one-integer shape, shared
    static constexpr int kReplaceCount = 10;

    static LuaPut* instance;  // The single object, once made.

    bool isBoy = true;                        // The hero is male.
    int career = 1;                           // The hero's career number.
    std::string HeroName = "我";              // The hero's name in subtitles.
    engine::Ref<engine::GameObject> Role1Go;  // Stands in for UseRole1 group actors.
    engine::Ref<engine::GameObject> Role2Go;  // Stands in for UseRole2 group actors.
    bool isRole1Boy = true;                   // Role 1 is male.
    bool isRole2Boy = false;                  // Role 2 is male.
    float volume = 0.8f;                      // Master volume of audio tracks.
    std::array<std::string, kReplaceCount> replaceStr;  // Arguments {0}..{9} of replaceable texts; "" unset.
    ActSetWeatherHandler ActSetWeather;       // Called by the weather clip with the weather time.

    static LuaPut* GetInstance();
    // Drops the single object (tests; the next GetInstance makes a fresh one).
    static void ResetInstance();

    // Index 0..9 stores the text; any other index is ignored.
    void SetReplace(int idx, const std::string& replace);
    // Index 1 sets Role1Go, any other Role2Go.
    void SetRoleGo(int idx, engine::GameObject* go);
    // Whether the condition holds for the current hero; unknown values are false.
    bool Check(int type) const;
};

// Installs the track conditions, the audio volume and the role objects
// into every cutscene playback. Safe to call more than once.
void InstallCutsceneHooks();
