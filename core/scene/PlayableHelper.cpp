/*
 * Wraps animation-graph calls for mixers, adding argument checks where the engine's handle type
 * does not tell one kind of playable from another. Both connect functions go through
 * ConnectToMixer, which checks the two kinds and then lets the graph decide. The weight, count and
 * destroy calls forward directly. No state is kept; the graph and the playables come from the
 * caller.
 */
#include "core/scene/PlayableHelper.h"

#include <stdexcept>
#include <string>

namespace Utils {

using engine::Playable;
using engine::PlayableKind;

namespace {

// A valid handle of another kind is a caller error; an invalid one is left
// to the graph, which refuses the connection.
void RequireKind(const Playable& p, PlayableKind kind, const char* what) {
    if (p.IsValid() && p.kind() != kind)
        throw std::invalid_argument(std::string("the playable is not ") + what);
}

// Both kind checks run before the graph is touched, so a wrong kind throws and leaves the
// connections unchanged. The result then tells whether the graph accepted the link: false is a
// refusal, not a kind error.
bool ConnectToMixer(engine::PlayableGraph& graph, const Playable& source, PlayableKind sourceKind,
                    const char* sourceWhat, int sourceOutputPort, const Playable& destination,
                    int destinationInputPort) {
    RequireKind(source, sourceKind, sourceWhat);
    RequireKind(destination, PlayableKind::AnimationMixer, "an animation mixer");
    return graph.Connect(source, sourceOutputPort, destination, destinationInputPort);
}

}  // namespace

bool PlayableHelper::ConnectAnimatorController2AnimationMixer(engine::PlayableGraph& graph,
                                                              const Playable& source, int sourceOutputPort,
                                                              const Playable& destination,
                                                              int destinationInputPort) {
    return ConnectToMixer(graph, source, PlayableKind::AnimatorController, "an animator controller",
                          sourceOutputPort, destination, destinationInputPort);
}

bool PlayableHelper::ConnectAnimationClip2AnimationMixer(engine::PlayableGraph& graph, const Playable& source,
                                                         int sourceOutputPort, const Playable& destination,
                                                         int destinationInputPort) {
    return ConnectToMixer(graph, source, PlayableKind::AnimationClip, "an animation clip", sourceOutputPort,
                          destination, destinationInputPort);
}

void PlayableHelper::SetSourcePlayable4AnimationMixer(engine::AnimationPlayableOutput& output,
                                                      const Playable& value) {
    // An invalid handle passes this check and goes on to the output, since RequireKind objects
    // only to valid handles of another kind.
    RequireKind(value, PlayableKind::AnimationMixer, "an animation mixer");
    output.SetSourcePlayable(value);
}

// The playable's kind is not checked here or in the getter; the index goes to the engine as given.
void PlayableHelper::SetInputWeight4AnimationMixer(Playable& playable, int inputIndex, float weight) {
    playable.SetInputWeight(inputIndex, weight);
}

float PlayableHelper::GetInputWeight4AnimationMixer(const Playable& playable, int inputIndex) {
    return playable.GetInputWeight(inputIndex);
}

// Changes the time of the connected input, not of the mixer. GetInput returns a handle, so setting
// the time through the local copy reaches the connected playable.
void PlayableHelper::SetInputTime4AnimationMixer(Playable& playable, int inputPort, double value) {
    Playable input = playable.GetInput(inputPort);
    // A port can exist with nothing linked to it; for port 2 the caller then gets "mixer input 2
    // has nothing connected".
    if (!input.IsValid())
        throw std::invalid_argument("mixer input " + std::to_string(inputPort) + " has nothing connected");
    input.SetTime(value);
}

int PlayableHelper::GetInputCount4AnimationMixer(const Playable& playable) {
    return playable.GetInputCount();
}

// The graph does the destroying, so it must be the one that owns the playable.
void PlayableHelper::DestroyPlayable4AnimationMixer(engine::PlayableGraph& graph, const Playable& playable) {
    graph.DestroyPlayable(playable);
}

}  // namespace Utils
