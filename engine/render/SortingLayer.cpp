/*
 * Keeps the ordered list of sorting layers in one static registry and translates between id, name
 * and drawing position by linear search. Position is the index in the list, while ids come from a
 * counter. Layers are only appended, and Reset alone removes them.
 */
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {

struct Registry {
    std::vector<SortingLayer::Layer> layers{{0, "Default"}};  // Drawing order.
    int nextId = 1;                                           // Id of the next added layer.
};

Registry& Get() {
    static Registry registry;
    return registry;
}

}  // namespace

const std::vector<SortingLayer::Layer>& SortingLayer::layers() {
    return Get().layers;
}

int SortingLayer::Add(std::string name) {
    Registry& r = Get();
    // After a Reset, adding "A", "B" and "A" again returns 1, 2 and 1.
    for (auto& l : r.layers)
        if (l.name == name) return l.id;
    r.layers.push_back({r.nextId, std::move(name)});
    return r.nextId++;
}

int SortingLayer::NameToID(std::string_view name) {
    for (auto& l : Get().layers)
        if (l.name == name) return l.id;
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (auto& l : Get().layers)
        if (l.id == id) return l.name;
    return {};
}

bool SortingLayer::IsValid(int id) {
    for (auto& l : Get().layers)
        if (l.id == id) return true;
    return false;
}

int SortingLayer::GetLayerValueFromID(int id) {
    auto& layers = Get().layers;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == id) return static_cast<int>(i);
    return 0;
}

void SortingLayer::Reset() {
    // This also takes nextId back to 1, so an id kept from before may name a different layer
    // afterwards.
    Get() = Registry{};
}

}  // namespace engine
