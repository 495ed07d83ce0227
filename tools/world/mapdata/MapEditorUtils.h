#pragma once
// Names for new editor objects.

#include <string>

namespace engine {
class Transform;
}

namespace MapEditor {

class MapEditorUtils {
public:
    // prefix + the smallest number from 0 not yet used by the children of
    // the start object (the parent, or its parent with secondLevel) and
    // their own children.
    static std::string GenerateUniqueId(engine::Transform* parent, const std::string& prefix, bool secondLevel);
    // The largest integer following the prefix in a direct child's name; 0 when none.
    static int FindMaxNumPostfix(engine::Transform* root, const std::string& prefix);
    static std::string GenerateUniqueID(engine::Transform*, const std::string&) { return {}; }
    template <class Hit>
    static bool IsRaycast(const Hit&) { return false; }
};

}  // namespace MapEditor
