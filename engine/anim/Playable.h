#pragma once
// Animation graphs: playables (mixers, animator-controller and clip nodes)
// connected output to input inside a graph, and outputs that take a
// playable as their source. Headless: the connections, input weights and
// local times are kept; nothing is evaluated.
//
// Handles are cheap values that read invalid once their playable or graph is
// destroyed. Operations on an invalid handle or a port out of range throw
// std::invalid_argument with the reason; Connect reports refusal as false.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace engine {

enum class PlayableKind { AnimationMixer, AnimatorController, AnimationClip };

struct PlayableGraphState;

class Playable {
public:
    Playable() = default;

    bool IsValid() const;
    PlayableKind kind() const;
    int GetInputCount() const;
    void SetInputCount(int count);
    // The playable connected to input `port`; an invalid handle when free.
    Playable GetInput(int port) const;
    float GetInputWeight(int port) const;
    void SetInputWeight(int port, float weight);
    // Local time in seconds.
    double GetTime() const;
    void SetTime(double time);
    // Every playable has one output port.
    int GetOutputCount() const { return 1; }

    friend bool operator==(const Playable& a, const Playable& b) {
        return !a.graph_.owner_before(b.graph_) && !b.graph_.owner_before(a.graph_) && a.id_ == b.id_;
    }

private:
    friend class PlayableGraph;
    friend struct PlayableGraphState;
    friend class AnimationPlayableOutput;
    Playable(std::weak_ptr<PlayableGraphState> graph, int id) : graph_(std::move(graph)), id_(id) {}
    struct PlayableNode* NodeOrThrow() const;

    std::weak_ptr<PlayableGraphState> graph_;  // Owning graph.
    int id_ = -1;                              // PlayableNode id within the graph.
};

class AnimationPlayableOutput {
public:
    AnimationPlayableOutput() = default;
    bool IsValid() const;
    Animator* target() const;
    Playable GetSourcePlayable() const;
    void SetSourcePlayable(const Playable& source);

private:
    friend class PlayableGraph;
    AnimationPlayableOutput(std::weak_ptr<PlayableGraphState> graph, int id)
        : graph_(std::move(graph)), id_(id) {}

    std::weak_ptr<PlayableGraphState> graph_;  // Owning graph.
    int id_ = -1;                              // Output id within the graph.
};

class PlayableGraph {
public:
    PlayableGraph() = default;
    static PlayableGraph Create(std::string name = {});

    bool IsValid() const { return state_ != nullptr; }
    // Frees every playable and output; every handle reads invalid afterwards.
    void Destroy();

    Playable CreateAnimationMixer(int inputCount = 0);
    Playable CreateAnimatorController(AnimatorControllerPtr controller);
    Playable CreateAnimationClip(std::string clipName);
    AnimationPlayableOutput CreateAnimationOutput(std::string name, Animator* target);

    // Connects the source's output port to the destination's input port.
    // False (and nothing changes) when either handle is invalid or of
    // another graph, a port does not exist, either port is already in use,
    // or source and destination are the same playable.
    bool Connect(const Playable& source, int sourceOutputPort, const Playable& destination,
                 int destinationInputPort);
    void Disconnect(const Playable& destination, int inputPort);
    // Disconnects the playable from everything and frees it.
    void DestroyPlayable(const Playable& playable);
    int GetPlayableCount() const;

private:
    std::shared_ptr<PlayableGraphState> state_;  // Nodes and outputs.
};

}  // namespace engine
