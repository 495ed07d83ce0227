/*
 * Finds a layer name by a linear search of a fixed table and turns its number into a one-bit mask.
 */
#include "engine/scene/LayerMask.h"

namespace engine {
namespace {

struct NamedLayer {
    std::string_view name;
    int layer;
};

constexpr NamedLayer kLayers[] = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
    {"UI", 5},      {"Fighter", 9},       {"Hero", 10},
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const NamedLayer& l : kLayers)
        if (l.name == name) return l.layer;
    return -1;
}

std::uint32_t LayerMask::MaskOf(std::string_view name) {
    const int layer = NameToLayer(name);
    // "Hero" is layer 10, giving 1024; -1 must not reach the shift.
    return layer < 0 ? 0u : 1u << layer;
}

}  // namespace engine
