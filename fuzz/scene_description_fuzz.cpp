// Any bytes as a scene description: the loader either gives a description
// or a SceneError; nothing else may escape, and every bound holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/world/scene/SceneDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const GridEditor::SceneDescription scene = GridEditor::ParseSceneDescription(text, "fuzz.json");
        for (std::size_t i = 0; i < scene.objects.size(); ++i) {
            const GridEditor::ObjectDesc& o = scene.objects[i];
            if (o.parent && *o.parent >= i) __builtin_trap();  // parents come first
            for (const GridEditor::ColliderDesc& c : o.colliders)
                for (int index : c.triangles)
                    if (index < 0 || static_cast<std::size_t>(index) >= c.vertices.size()) __builtin_trap();
        }
    } catch (const GridEditor::SceneError&) {
    }
    return 0;
}
