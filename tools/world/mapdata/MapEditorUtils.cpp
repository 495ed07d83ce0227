/*
 * Picks numbers for naming new scene objects from the names already under a given object. One
 * method looks two levels down and returns the first free number, so gaps are filled; the other
 * reads direct children only and returns the highest number.
 */
#include "tools/world/mapdata/MapEditorUtils.h"

#include <charconv>
#include <set>

#include "core/scene/TransformUtils.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace MapEditor {

std::string MapEditorUtils::GenerateUniqueId(engine::Transform* parent, const std::string& prefix, bool secondLevel) {
    engine::Transform* start = secondLevel && parent ? parent->parent() : parent;
    std::set<std::string> names;
    auto collect = [&](engine::Transform* t) {
        if (!names.insert(t->gameObject()->name()).second)
            engine::Log::Info("Find Duplicated Key:      " + Utils::TransformUtils::DebugTraverseName(t));
    };
    // A null start leaves the set empty, so the result is prefix + "0".
    if (start)
        for (engine::Transform* child : start->children()) {
            collect(child);
            for (engine::Transform* grandchild : child->children())
                collect(grandchild);
        }
    for (int n = 0;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (!names.count(candidate)) return candidate;
    }
}

int MapEditorUtils::FindMaxNumPostfix(engine::Transform* root, const std::string& prefix) {
    int best = 0;
    if (!root) return best;
    for (engine::Transform* child : root->children()) {
        const std::string& name = child->gameObject()->name();
        if (name.rfind(prefix, 0) != 0) continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        int value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // The digits must run to the end of the name and fit an int: with prefix "P", "P12" gives
        // 12, while "P12a", "P" and an overflowing number are skipped.
        if (first != last && ec == std::errc() && end == last && value > best) best = value;
    }
    return best;
}

}  // namespace MapEditor
