#pragma once
// Plays UI sounds by calling "PlaySound"(id, stopLast) of one script module
// shared by every SoundForwarder; the scene binds the operations to its
// controls' events. The module is asked for whenever a component is
// created; the module store runs the file the first time only.

#include "boot/scripts/LuaModule.h"
#include "engine/scene/GameBehaviour.h"

class SoundForwarder : public engine::GameBehaviour {
public:
    static constexpr const char* luaFileName = "module/actor/sound/SoundForwarder.lua";
    // The class-wide module holder.
    static LuaModule& luaModule();
    // Drops the module holder's references (tests and restarts of the runtime).
    static void ResetModule() { luaModule().Dispose(); }

    void Awake() override { luaModule().DoFile(luaFileName); }

    void SoundClick() { SoundConfig(1); }
    void SoundOpen() { SoundConfig(2); }
    void SoundClose() { SoundConfig(3); }
    void SoundConfig(int id) { Play(id, true); }
    void SoundConfigNoStopLast(int id) { Play(id, false); }

private:
    static void Play(int id, bool stopLast);
};
