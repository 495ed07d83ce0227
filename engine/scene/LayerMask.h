#pragma once
// The names of the project's object layers (GameObject::layer, 0..31): the
// engine's own (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI") and the game's (9 "Fighter", the hit zones of skill
// previews; 10 "Hero", the hero and the preview's dummy targets). The table
// is fixed; a mask has bit i set for layer i.

#include <cstdint>
#include <string_view>

namespace engine {

class LayerMask {
public:
    // The layer of a name (exact, case-sensitive); -1 for a name not in the table.
    static int NameToLayer(std::string_view name);
    // The mask of one named layer; 0 for a name not in the table.
    static std::uint32_t MaskOf(std::string_view name);
};

}  // namespace engine
