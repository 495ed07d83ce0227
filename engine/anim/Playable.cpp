/*
 * Stores a graph as two flat vectors, nodes and outputs, so a handle is just a weak pointer to the
 * graph plus an index. Playable methods look the node up on each call, which is how a handle
 * notices that its node or graph is gone. A link between playables is written at both ends: the
 * input holds the source's id, and the source's outputTo holds the destination's. Code that
 * changes one end must change the other, or Connect misjudges which ports are free.
 */
#include "engine/anim/Playable.h"

#include <stdexcept>

#include "engine/scene/Object.h"

namespace engine {

struct PlayableNode {
    struct Input {
        int source = -1;      // Connected node id, -1 when free.
        float weight = 0.0f;  // Mixing weight.
    };
    PlayableKind kind = PlayableKind::AnimationMixer;  // What the node is.
    bool alive = true;                                 // False once destroyed.
    std::vector<Input> inputs;                         // Input ports.
    int outputTo = -1;                                 // PlayableNode fed by the output port, -1 when free.
    double time = 0.0;                                 // Local time.
    AnimatorControllerPtr controller;                  // For animator-controller nodes.
    std::string clip;                                  // For clip nodes.
};

struct OutputRecord {
    std::string name;      // Output name.
    Ref<Animator> target;  // Animated component.
    int source = -1;       // Source node, -1 for none.
};

// Neither vector shrinks while the graph lives, so ids are not reused and an old handle cannot
// come to mean a newer node.
struct PlayableGraphState {
    std::string name;                   // Graph name.
    std::vector<PlayableNode> nodes;    // By id; destroyed ones stay as tombstones.
    std::vector<OutputRecord> outputs;  // By id.

    // Returns null for -1, the id of a free port, so callers can pass a stored link untested. The
    // pointer holds only until a node is added, since growing the vector may move the nodes.
    PlayableNode* Find(int id) {
        if (id < 0 || id >= static_cast<int>(nodes.size()) || !nodes[id].alive) return nullptr;
        return &nodes[id];
    }
};

namespace {
// With 2 inputs, ports 0 and 1 pass. A node without inputs, as clip and controller nodes start
// out, rejects every port.
void CheckPort(const PlayableNode& node, int port) {
    if (port < 0 || port >= static_cast<int>(node.inputs.size()))
        throw std::invalid_argument("input port " + std::to_string(port) + " out of range (input count " +
                                    std::to_string(node.inputs.size()) + ")");
}
}  // namespace

// The lock ends on return, so the raw pointer relies on the PlayableGraph still owning the state
// while the caller uses it.
PlayableNode* Playable::NodeOrThrow() const {
    auto graph = graph_.lock();
    PlayableNode* node = graph ? graph->Find(id_) : nullptr;
    if (!node) throw std::invalid_argument("the playable is invalid");
    return node;
}

bool Playable::IsValid() const {
    auto graph = graph_.lock();
    return graph && graph->Find(id_);
}

PlayableKind Playable::kind() const {
    return NodeOrThrow()->kind;
}

int Playable::GetInputCount() const {
    return static_cast<int>(NodeOrThrow()->inputs.size());
}

// Growing adds free ports with weight 0. Shrinking from 3 to 1 first resets outputTo on the
// sources of ports 1 and 2, because the resize discards the ids needed to find them; otherwise
// Connect would keep refusing those sources as already in use.
void Playable::SetInputCount(int count) {
    PlayableNode* node = NodeOrThrow();
    if (count < 0) throw std::invalid_argument("input count must not be negative");
    auto graph = graph_.lock();
    // Inputs cut off lose their connection.
    for (int i = count; i < static_cast<int>(node->inputs.size()); ++i)
        if (PlayableNode* src = graph->Find(node->inputs[i].source)) src->outputTo = -1;
    node->inputs.resize(static_cast<std::size_t>(count));
}

Playable Playable::GetInput(int port) const {
    PlayableNode* node = NodeOrThrow();
    CheckPort(*node, port);
    return node->inputs[port].source < 0 ? Playable() : Playable(graph_, node->inputs[port].source);
}

float Playable::GetInputWeight(int port) const {
    PlayableNode* node = NodeOrThrow();
    CheckPort(*node, port);
    return node->inputs[port].weight;
}

// The weight belongs to the port, not the link: it can be set on a free port and survives Connect
// and Disconnect.
void Playable::SetInputWeight(int port, float weight) {
    PlayableNode* node = NodeOrThrow();
    CheckPort(*node, port);
    node->inputs[port].weight = weight;
}

double Playable::GetTime() const {
    return NodeOrThrow()->time;
}

void Playable::SetTime(double time) {
    NodeOrThrow()->time = time;
}

bool AnimationPlayableOutput::IsValid() const {
    auto graph = graph_.lock();
    return graph && id_ >= 0 && id_ < static_cast<int>(graph->outputs.size());
}

Animator* AnimationPlayableOutput::target() const {
    return IsValid() ? graph_.lock()->outputs[id_].target.Get() : nullptr;
}

Playable AnimationPlayableOutput::GetSourcePlayable() const {
    if (!IsValid()) throw std::invalid_argument("the playable output is invalid");
    auto graph = graph_.lock();
    int source = graph->outputs[id_].source;
    return graph->Find(source) ? Playable(graph_, source) : Playable();
}

void AnimationPlayableOutput::SetSourcePlayable(const Playable& source) {
    if (!IsValid()) throw std::invalid_argument("the playable output is invalid");
    auto graph = graph_.lock();
    if (!source.IsValid() || source.graph_.lock() != graph)
        throw std::invalid_argument("the source playable is invalid or of another graph");
    // The source's outputTo stays untouched, as it tracks links to input ports only. A playable
    // can therefore drive an output while feeding another playable, and several outputs may share
    // one source.
    graph->outputs[id_].source = source.id_;
}

PlayableGraph PlayableGraph::Create(std::string name) {
    PlayableGraph g;
    g.state_ = std::make_shared<PlayableGraphState>();
    g.state_->name = std::move(name);
    return g;
}

// Handles hold weak pointers, so once the last owner lets go the state is freed and their next
// lock fails.
void PlayableGraph::Destroy() {
    state_.reset();
}

Playable PlayableGraph::CreateAnimationMixer(int inputCount) {
    if (!state_) throw std::invalid_argument("the playable graph is invalid");
    if (inputCount < 0) throw std::invalid_argument("input count must not be negative");
    PlayableNode node;
    node.kind = PlayableKind::AnimationMixer;
    node.inputs.resize(static_cast<std::size_t>(inputCount));
    state_->nodes.push_back(std::move(node));
    // The new node is at the back, so its id is the size minus 1: the first node gets 0.
    return Playable(state_, static_cast<int>(state_->nodes.size()) - 1);
}

Playable PlayableGraph::CreateAnimatorController(AnimatorControllerPtr controller) {
    if (!state_) throw std::invalid_argument("the playable graph is invalid");
    PlayableNode node;
    node.kind = PlayableKind::AnimatorController;
    node.controller = std::move(controller);
    state_->nodes.push_back(std::move(node));
    return Playable(state_, static_cast<int>(state_->nodes.size()) - 1);
}

Playable PlayableGraph::CreateAnimationClip(std::string clipName) {
    if (!state_) throw std::invalid_argument("the playable graph is invalid");
    PlayableNode node;
    node.kind = PlayableKind::AnimationClip;
    node.clip = std::move(clipName);
    state_->nodes.push_back(std::move(node));
    return Playable(state_, static_cast<int>(state_->nodes.size()) - 1);
}

AnimationPlayableOutput PlayableGraph::CreateAnimationOutput(std::string name, Animator* target) {
    if (!state_) throw std::invalid_argument("the playable graph is invalid");
    state_->outputs.push_back(OutputRecord{std::move(name), Ref<Animator>(target), -1});
    return AnimationPlayableOutput(state_, static_cast<int>(state_->outputs.size()) - 1);
}

// All checks come before the two writes, so a refusal leaves both nodes unchanged. An occupied
// input is not replaced; Disconnect it first.
bool PlayableGraph::Connect(const Playable& source, int sourceOutputPort, const Playable& destination,
                            int destinationInputPort) {
    if (!state_ || source.graph_.lock() != state_ || destination.graph_.lock() != state_) return false;
    PlayableNode* src = state_->Find(source.id_);
    PlayableNode* dst = state_->Find(destination.id_);
    if (!src || !dst || src == dst) return false;
    if (sourceOutputPort != 0 || src->outputTo >= 0) return false;
    if (destinationInputPort < 0 || destinationInputPort >= static_cast<int>(dst->inputs.size()))
        return false;
    if (dst->inputs[destinationInputPort].source >= 0) return false;
    dst->inputs[destinationInputPort].source = source.id_;
    src->outputTo = destination.id_;
    return true;
}

void PlayableGraph::Disconnect(const Playable& destination, int inputPort) {
    if (!state_ || destination.graph_.lock() != state_)
        throw std::invalid_argument("the playable is invalid");
    PlayableNode* dst = state_->Find(destination.id_);
    if (!dst) throw std::invalid_argument("the playable is invalid");
    CheckPort(*dst, inputPort);
    // On a free port the lookup gives null and the call has no effect.
    if (PlayableNode* src = state_->Find(dst->inputs[inputPort].source)) src->outputTo = -1;
    dst->inputs[inputPort].source = -1;
}

// Clears the three places that may name this node: outputTo of its sources, the input it feeds,
// and outputs that use it. The sources are found through inputs, so that loop must run before
// inputs is cleared. The slot stays as a tombstone to keep other ids stable.
void PlayableGraph::DestroyPlayable(const Playable& playable) {
    if (!state_ || playable.graph_.lock() != state_) throw std::invalid_argument("the playable is invalid");
    PlayableNode* node = state_->Find(playable.id_);
    if (!node) throw std::invalid_argument("the playable is invalid");
    for (auto& in : node->inputs)
        if (PlayableNode* src = state_->Find(in.source)) src->outputTo = -1;
    if (PlayableNode* dst = state_->Find(node->outputTo))
        for (auto& in : dst->inputs)
            if (in.source == playable.id_) in.source = -1;
    for (auto& out : state_->outputs)
        if (out.source == playable.id_) out.source = -1;
    node->alive = false;
    node->inputs.clear();
    node->controller.reset();
}

int PlayableGraph::GetPlayableCount() const {
    if (!state_) return 0;
    int n = 0;
    for (auto& node : state_->nodes)
        n += node.alive ? 1 : 0;
    return n;
}

}  // namespace engine
