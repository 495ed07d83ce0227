#pragma once
// The effect tool's toggles and folders. Static: the tool's editor side sets
// them (directly or through ParseToggleMask); the tool never stores them.
// Main thread only.
//
// The folders are relative to the editor's working folder, `projectDir`
// (the current folder unless a program sets it: effecttool --project DIR).
// They are settings of the tool, not names from files, so they may leave
// that folder: the effect directory is "../effectconfig".

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Effector {

class Settings {
public:
    static inline bool IsLooping = false;              // Toggle 0: loop playback (editor side).
    static inline bool ShowHitZone = true;             // Toggle 1: zone objects are visible.
    static inline bool ShowColliderRange = true;       // Toggle 2: show colliders (editor side).
    static inline bool ShowSelectEnemyRange = true;    // Toggle 3: show the lock-on range (editor side).
    static inline bool SimulateParticleSystem = false;  // Toggle 4: sample effect particles with the timeline.
    static inline bool ActiveKartunEffect = false;     // Toggle 5: the timeline uses hit-stop times.

    // Labels of the six toggles, in toggle order, for the editor side.
    static inline const std::array<std::string, 6> ToggleNames = {
        "循环播放", "显示打击框", "显示碰撞体", "显示锁敌范围", "模拟粒子效果", "激活顿帧效果"};

    static inline std::string effectXmlDir = "../effectconfig";               // Effect files.
    static inline std::string effectClientXmlDir = "../effectconfig/client";  // Client effect files.
    static inline std::string effectEditorDir = "assets/tools/effecteditor";  // The tool's own assets.
    static inline std::string effectAssociateConfigDir = "assets/streamingassets";  // Not read here.

    // The editor's working folder, which the folders above start from.
    static inline std::filesystem::path projectDir = ".";

    // Bit i holds toggle i (14 with the defaults).
    static std::int32_t GetToggleMask();
    // Sets the six toggles from bits 0 to 5; other bits are ignored.
    static void ParseToggleMask(std::int32_t mask);

    // A tool folder or file, from the working folder.
    static std::filesystem::path Resolve(std::string_view relative) { return projectDir / std::string(relative); }
};

}  // namespace Effector
