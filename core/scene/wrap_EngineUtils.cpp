/*
 * Registers engine helpers, animation graph types and one small component with a Lua state. Host
 * functions are bound directly where their signatures suit scripts; ScriptForms and GraphOps adapt
 * those that must inspect the Lua value itself, return a script list or act as methods of a graph.
 * BindEngineUtils also calls InstallScriptHeap, which lets the process memory code collect and
 * measure the Lua heap. That link is the one piece here that lives on after binding, so it holds
 * the runtime weakly and checks it on each use.
 */
#include "core/scene/wrap_EngineUtils.h"

#include "core/scene/EngineUtils.h"
#include "core/scene/PlayableHelper.h"
#include "core/scene/SmallComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Playable.h"
#include "engine/app/ProcessMemory.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"

namespace Utils {

namespace {

using EU = EngineUtils;
using PH = PlayableHelper;

// Script-side forms: liveness and callback validity look at the script
// value itself, so that any non-engine value counts as alive and a script
// function as a static callback.
struct ScriptForms {
    // Works on the raw argument at stack index 1. The number 5 or a table gives true, a destroyed
    // engine object gives false, and so does nil or a missing argument.
    static bool IsObjectAlive(lua_State* L) {
        if (lua_isnoneornil(L, 1)) return false;
        if (engine::lua::TestObject<engine::Object>(L, 1, false))
            return engine::lua::GetPtr<engine::Object>(L, 1) != nullptr;  // null once destroyed
        return true;
    }
    static bool IsCallbackValid(lua_State* L) {
        // Nil is passed on as a null callback, so the host's own test decides the answer in both
        // cases and the rule stays in one place.
        if (lua_isnoneornil(L, 1)) return EU::IsCallbackValid(nullptr);
        const EU::Callback callback{"", std::nullopt};  // script functions need no target
        return EU::IsCallbackValid(&callback);
    }
    // A list of texts, as the scripts expect (Count, getItem).
    static std::shared_ptr<engine::lua::List<std::string>> GetMsgReceiver(engine::GameObject* go) {
        // The names are copied into a new list shared with the script, so edits there do not
        // affect the host.
        auto list = std::make_shared<engine::lua::List<std::string>>();
        for (auto& name : EU::GetMsgReceiver(go))
            list->Add(name);
        return list;
    }
};

}  // namespace

void BindEngineUtils(lua_State* L) {
    using namespace engine::lua;
    // The state the scripts' helpers are registered on is the one they collect.
    InstallScriptHeap(L);
    // IsObjectAlive, IsCallbackValid and GetMsgReceiver come from ScriptForms under the host's
    // names; binding the EngineUtils versions instead would change what scripts observe.
    Class<EU>(L, "Utils.EngineUtils")
        .ctor<Args<>>()
        .staticField<&EU::texture2D>("texture2D")
        .staticMethod<&EU::RuntimeGc>("RuntimeGc")
        .staticMethod<&EU::RuntimeGc0>("RuntimeGc0")
        .staticMethod<&EU::GetTotalMemory>("GetTotalMemory")
        .staticMethod<&EU::GetDeltaTime>("GetDeltaTime")
        .staticMethod<&EU::GetAnimatorController>("GetAnimatorController")
        .staticMethod<&EU::WorldToScreen>("WorldToScreen")
        .staticMethod<&EU::ScreenToWorld>("ScreenToWorld")
        .staticMethod<&EU::DrawRay>("DrawRay")
        .staticMethod<&EU::DrawRayAndPlaceCube>("DrawRayAndPlaceCube")
        .staticMethod<&ScriptForms::IsObjectAlive>("IsObjectAlive")
        .staticMethod<&ScriptForms::IsCallbackValid>("IsCallbackValid")
        .staticMethod<&EU::AddAudioComponent>("AddAudioComponent")
        .staticMethod<&ScriptForms::GetMsgReceiver>("GetMsgReceiver")
        .staticMethod<&EU::DisableLightmap>("DisableLightmap")
        .staticMethod<&EU::EnableLightmap>("EnableLightmap")
        .staticMethod<&EU::TransCharsWithDot>("TransCharsWithDot")
        .finish();
}

void BindPlayableHelper(lua_State* L) {
    using namespace engine::lua;
    Class<PH>(L, "Utils.PlayableHelper")
        .ctor<Args<>>()
        .staticMethod<&PH::ConnectAnimatorController2AnimationMixer>(
            "ConnectAnimatorController2AnimationMixer")
        .staticMethod<&PH::ConnectAnimationClip2AnimationMixer>("ConnectAnimationClip2AnimationMixer")
        .staticMethod<&PH::SetSourcePlayable4AnimationMixer>("SetSourcePlayable4AnimationMixer")
        .staticMethod<&PH::SetInputWeight4AnimationMixer>("SetInputWeight4AnimationMixer")
        .staticMethod<&PH::GetInputWeight4AnimationMixer>("GetInputWeight4AnimationMixer")
        .staticMethod<&PH::SetInputTime4AnimationMixer>("SetInputTime4AnimationMixer")
        .staticMethod<&PH::GetInputCount4AnimationMixer>("GetInputCount4AnimationMixer")
        .staticMethod<&PH::DestroyPlayable4AnimationMixer>("DestroyPlayable4AnimationMixer")
        .finish();
}

namespace {
// Each function except Create takes the graph as its first parameter, which lets
// BindAnimationGraphTypes bind it as a method called on a graph.
struct GraphOps {
    static engine::PlayableGraph Create(const std::string& name) {
        return engine::PlayableGraph::Create(name);
    }
    static engine::Playable Mixer(engine::PlayableGraph& g, int inputs) {
        return g.CreateAnimationMixer(inputs);
    }
    static engine::Playable Clip(engine::PlayableGraph& g, const std::string& clip) {
        return g.CreateAnimationClip(clip);
    }
    static engine::Playable Controller(engine::PlayableGraph& g, engine::Animator* animator) {
        // Scripts hand over an Animator, and its runtime controller is looked up here. A null
        // animator passes a null controller on to the graph.
        return g.CreateAnimatorController(animator ? animator->runtimeAnimatorController() : nullptr);
    }
    static engine::AnimationPlayableOutput Output(engine::PlayableGraph& g, const std::string& name,
                                                  engine::Animator* target) {
        return g.CreateAnimationOutput(name, target);
    }
};
}  // namespace

void BindAnimationGraphTypes(lua_State* L) {
    using namespace engine::lua;
    using engine::AnimationPlayableOutput;
    using engine::Playable;
    using engine::PlayableGraph;
    // Scripts start from PlayableGraph.Create and get their playables and outputs from the graph's
    // Create methods. GraphOps supplies those methods under the engine's names.
    Class<PlayableGraph>(L, "PlayableGraph")
        .record()
        .staticMethod<&GraphOps::Create>("Create")
        .method<&PlayableGraph::IsValid>("IsValid")
        .method<&PlayableGraph::Destroy>("Destroy")
        .method<&PlayableGraph::GetPlayableCount>("GetPlayableCount")
        .method<&GraphOps::Mixer>("CreateAnimationMixer")
        .method<&GraphOps::Clip>("CreateAnimationClip")
        .method<&GraphOps::Controller>("CreateAnimatorController")
        .method<&GraphOps::Output>("CreateAnimationOutput")
        .finish();
    // Mixers, clips and controllers all come back as this one type, so they share these methods.
    Class<Playable>(L, "Playable")
        .record()
        .method<&Playable::IsValid>("IsValid")
        .method<&Playable::GetInputCount>("GetInputCount")
        .method<&Playable::GetTime>("GetTime")
        .method<&Playable::SetTime>("SetTime")
        .finish();
    Class<AnimationPlayableOutput>(L, "AnimationPlayableOutput")
        .record()
        .method<&AnimationPlayableOutput::IsValid>("IsValid")
        .method<&AnimationPlayableOutput::GetSourcePlayable>("GetSourcePlayable")
        .finish();
}

void BindSmallComponents(lua_State* L) {
    // Guarded to run once, so binding a further Lua state does not register the types again.
    RegisterSmallComponentTypes();
    // KeepOnSceneLoad alone gets a script class here; the other three components are just
    // registered by name.
    engine::lua::Class<KeepOnSceneLoad, engine::GameBehaviour>(L, "KeepOnSceneLoad").finish();
}

void InstallScriptHeap(lua_State* L) {
    engine::lua::ScriptRuntime* runtime = engine::lua::ScriptRuntime::FromState(L);
    // A state without a runtime leaves the current heap hooks as they were.
    if (!runtime) return;
    // Through the runtime's shared core, so a closed state is never touched.
    std::weak_ptr<engine::lua::RuntimeCore> core = runtime->Core();
    // Both hooks may be called long after this function returns. Each holds a weak reference, so
    // it does not keep the runtime alive, and locks it for the length of one call. The core can
    // outlive its Lua state, which is why L is tested as well as the lock.
    engine::ProcessMemory::SetScriptHeap({[core](bool full) {
                                              auto c = core.lock();
                                              if (!c || !c->L) return;
                                              // A full request runs a complete collection cycle;
                                              // otherwise one incremental step keeps the pause
                                              // short.
                                              if (full)
                                                  lua_gc(c->L, LUA_GCCOLLECT, 0);
                                              else
                                                  lua_gc(c->L, LUA_GCSTEP, 0);
                                          },
                                          [core]() -> std::int64_t {
                                              auto c = core.lock();
                                              // A closed or released runtime counts as an empty
                                              // heap.
                                              if (!c || !c->L) return 0;
                                              // Lua reports its memory as whole kilobytes plus the
                                              // remaining bytes: 3 and 100 give 3 * 1024 + 100 =
                                              // 3172. The count is widened to 64 bits before
                                              // multiplying, so a heap of 2 GB or more does not
                                              // overflow an int.
                                              return std::int64_t{lua_gc(c->L, LUA_GCCOUNT, 0)} * 1024 +
                                                     lua_gc(c->L, LUA_GCCOUNTB, 0);
                                          }});
}

}  // namespace Utils
