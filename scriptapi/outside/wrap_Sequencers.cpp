// The two cutscene sequencers as the scripts see them. The first is a small
// playback front over the engine's cutscene: "CutscenePlayer" (play, pause,
// skip, stop, the playhead, and callbacks when the cutscene starts and ends)
// and "CutsceneTrigger" (starts a player when its collider is entered). The
// second is the engine's cutscene itself, "Cutscene", which the story clips
// run on.
#include <stdexcept>
#include <string>

#include "engine/cutscene/Cutscene.h"
#include "engine/cutscene/CutscenePlayer.h"
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "scriptapi/outside/SequencerSlot.h"

namespace scriptapi {

namespace {

using engine::Cutscene;
using engine::CutscenePlayer;
using engine::CutsceneTrigger;

// The player's two callbacks (no arguments), types of their own.
using CutsceneStarted = engine::lua::Delegate<struct CutsceneStartedTag, void()>;
using CutsceneFinished = engine::lua::Delegate<struct CutsceneFinishedTag, void()>;

std::function<void()>& StartedSlot(CutscenePlayer* p) { return p->onStarted; }
std::function<void()>& FinishedSlot(CutscenePlayer* p) { return p->onFinished; }

void BindCutscenePlayer(lua_State* L) {
    using namespace engine::lua;
    using P = CutscenePlayer;
    engine::RegisterCutsceneTypes();
    NameCallback<CutsceneStarted>("CutscenePlayer.Started");
    NameCallback<CutsceneFinished>("CutscenePlayer.Finished");
    Class<P, engine::GameBehaviour>(L, "CutscenePlayer")  // script name: CutscenePlayer
        .component()
        .field<&P::cutscene>("cutscene")
        .field<&P::playOnStart>("playOnStart")
        .property<&P::time, &P::SetTime>("time")
        .property<&P::duration>("duration")
        .property<&P::isPlaying>("isPlaying")
        .property<&P::isPaused>("isPaused")
        .property<nullptr, &SetFunctionSlot<CutsceneStarted, P, &StartedSlot>>("onStarted")
        .property<nullptr, &SetFunctionSlot<CutsceneFinished, P, &FinishedSlot>>("onFinished")
        .method<&P::Play>("Play")
        .method<&P::Pause>("Pause")
        .method<&P::Stop>("Stop")
        .method<&P::Skip>("Skip")
        .finish();
}

void BindCutsceneTrigger(lua_State* L) {
    using namespace engine::lua;
    using T = CutsceneTrigger;
    engine::RegisterCutsceneTypes();
    Class<T, engine::GameBehaviour>(L, "CutsceneTrigger")  // script name: CutsceneTrigger
        .component()
        .field<&T::player>("player")
        .field<&T::triggerOnce>("triggerOnce")
        .field<&T::requiredTag>("requiredTag")
        .field<&T::triggered>("triggered")
        .method<&T::Trigger>("Trigger")
        .finish();
}

double Playhead(Cutscene* c) { return c->playhead(); }
bool IsPlaying(Cutscene* c) { return c->isPlaying(); }
// 0 inactive, 1 playing, 2 paused.
int CutsceneState(Cutscene* c) { return static_cast<int>(c->state()); }
bool TimingPrepared(Cutscene* c) { return c->timingPrepared(); }
int GroupCount(Cutscene* c) { return static_cast<int>(c->groups().size()); }

// Scripts cast a cutscene's roles by group name before playing it.
engine::CutsceneGroup& GroupNamed(Cutscene* c, const std::string& name) {
    for (const auto& g : c->groups())
        if (g->name == name) return *g;
    throw std::invalid_argument("the cutscene has no group '" + name + "'");
}
engine::GameObject* GetActor(Cutscene* c, const std::string& group) { return GroupNamed(c, group).actor.Get(); }
void SetActor(Cutscene* c, const std::string& group, engine::GameObject* actor) {
    GroupNamed(c, group).actor = actor;
}

}  // namespace

engine::lua::BindList FirstSequencerBindList() { return {BindCutscenePlayer, BindCutsceneTrigger}; }

void BindSecondSequencerCutscene(lua_State* L) {
    using namespace engine::lua;
    using C = Cutscene;
    engine::RegisterCutsceneTypes();
    Class<C, engine::GameBehaviour>(L, "Cutscene")  // script name: Cutscene
        .component()
        .field<&C::duration>("duration")
        .field<&C::sectionStarts>("sectionStarts")
        .field<&C::renderCamera>("renderCamera")
        .property<&Playhead>("playhead")
        .property<&IsPlaying>("isPlaying")
        .property<&CutsceneState>("state")
        .property<&TimingPrepared>("timingPrepared")
        .property<&GroupCount>("groupCount")
        .method<&C::Play>("Play")
        .method<&C::Pause>("Pause")
        .method<&C::Stop>("Stop")
        .method<&C::SkipCurrentSection>("SkipCurrentSection")
        .method<&C::Sample>("Sample")
        .method<&C::Resample>("Resample")
        .method<&C::PrepareTiming>("PrepareTiming")
        .method<&GetActor>("GetActor")
        .method<&SetActor>("SetActor")
        .finish();
}

}  // namespace scriptapi
