#pragma once
// Animation-graph operations on mixers for the scripts, each forwarding to
// the engine's operation of the same meaning. Invalid handles and ports out
// of range throw std::invalid_argument (a script error for the caller),
// except that a refused connection gives false.

#include "engine/anim/Playable.h"

namespace Utils {

class PlayableHelper {
public:
    static bool ConnectAnimatorController2AnimationMixer(engine::PlayableGraph& graph,
                                                         const engine::Playable& source, int sourceOutputPort,
                                                         const engine::Playable& destination,
                                                         int destinationInputPort);
    static bool ConnectAnimationClip2AnimationMixer(engine::PlayableGraph& graph,
                                                    const engine::Playable& source, int sourceOutputPort,
                                                    const engine::Playable& destination,
                                                    int destinationInputPort);
    static void SetSourcePlayable4AnimationMixer(engine::AnimationPlayableOutput& output,
                                                 const engine::Playable& value);
    static void SetInputWeight4AnimationMixer(engine::Playable& playable, int inputIndex, float weight);
    static float GetInputWeight4AnimationMixer(const engine::Playable& playable, int inputIndex);
    // Local time of the playable connected to that mixer input.
    static void SetInputTime4AnimationMixer(engine::Playable& playable, int inputPort, double value);
    static int GetInputCount4AnimationMixer(const engine::Playable& playable);
    static void DestroyPlayable4AnimationMixer(engine::PlayableGraph& graph,
                                               const engine::Playable& playable);
};

}  // namespace Utils
