#pragma once
// The sorting layers that renderers and canvases draw in: an ordered list of
// named layers, "Default" (id 0) first. Later layers draw over earlier
// ones; within a layer the sorting order decides. The project's layers are
// added at set-up; main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    struct Layer {
        int id;            // Stable id, 0 for "Default".
        std::string name;  // Unique name.
    };

    // Every layer in drawing order.
    static const std::vector<Layer>& layers();
    // Adds a layer after the others and returns its id; a name already
    // known returns that layer's id.
    static int Add(std::string name);
    // The id of a layer by name; 0 ("Default") for an unknown name.
    static int NameToID(std::string_view name);
    // The name of a layer by id; empty for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The drawing position of a layer (0 for "Default", which is first);
    // 0 for an unknown id.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
    // Back to "Default" alone (tests).
    static void Reset();
};

}  // namespace engine
