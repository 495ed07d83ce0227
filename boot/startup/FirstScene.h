#pragma once
// The first scene of the application: the "GameLog" object with the log
// switches; the start-up object with Boot (its scene fields taken from
// settings) and, as its first child, the inactive entry object with the
// entry script component; the loading canvas
// "/CanvasLayers/loading" with the background, first-run video, boot,
// confirmation and error panels; and the "Platform" object with the
// platform facade.
//
// Settings read (their defaults in engine/app/SettingTable.h): Boot's scene
// fields from "boot." + the field's name (boot.linkIp, boot.linkPort, ...),
// boot.entry (the entry module), and boot.headlessPanels [true]: with no one
// to press buttons, a shown panel logs its text and presses its confirming
// button on the next frame, and the boot panel logs each new tip; false
// leaves the panels waiting for a press. The eight log switches of
// Utils.GameLog come from gameLog.IsProtocol, gameLog.IsPerf, gameLog.IsEvent,
// gameLog.IsRes, gameLog.IsPool, gameLog.IsTimer, gameLog.IsInfo and
// gameLog.IsLogInfoLuaStacktrace.

#include <optional>
#include <string>

namespace engine {
class World;
}
class LuaBehaviour;

namespace boot {

inline constexpr const char* kFirstSceneName = "Startup";

// Registers the first scene under kFirstSceneName (and the start-up and
// loading-screen components for AddComponent by name).
void RegisterFirstScene(engine::World& world);

// Registers "Boot", "CGPlay", "CoverLoading", "LoginBGController",
// "LoginBGController_Array", "InstantiateLOGO", "LuaBehaviour" and
// "Utils.GameLog" for
// AddComponent by name. Safe to call more than once.
void RegisterStartupComponentTypes();

// Checks the start-up settings that cannot be used as they are; throws
// engine::SettingsError naming the setting (boot.linkPort outside 1…65535).
void CheckStartupSettings();

// The error panel's text while the panel is shown, otherwise none.
std::optional<std::string> FatalPanelText();

// The entry object's script component, or null before the first scene.
LuaBehaviour* EntryScript();

}  // namespace boot
