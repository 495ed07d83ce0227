/*
 * Keeps integer keys and their text in one ordered map, where look-ups that miss either raise a
 * script error or answer false, and the listings are copies.
 */
#include "scriptapi/outside/Collections.h"

#include <algorithm>

namespace scriptapi {

void IntStringDictionary::Add(int key, const std::string& value) {
    // emplace leaves the stored text as it was when the key exists, so a refused Add changes
    // nothing.
    if (!items_.emplace(key, value).second)
        throw engine::lua::ScriptError("Add: key " + std::to_string(key) + " is already in the dictionary");
}

bool IntStringDictionary::ContainsValue(const std::string& value) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& kv) { return kv.second == value; });
}

bool IntStringDictionary::TryGetValue(int key, engine::lua::Out<std::optional<std::string>>& value) const {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    // Written only on a hit; on a miss the caller's out value stays as it came in.
    value.value = it->second;
    return true;
}

std::string IntStringDictionary::getItem(int key) const {
    auto it = items_.find(key);
    if (it == items_.end())
        throw engine::lua::ScriptError("key " + std::to_string(key) + " is not in the dictionary");
    return it->second;
}

std::vector<int> IntStringDictionary::Keys() const {
    std::vector<int> out;
    out.reserve(items_.size());
    for (const auto& kv : items_)
        out.push_back(kv.first);
    return out;
}

std::vector<std::string> IntStringDictionary::Values() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    // Same walk as Keys, so with no change in between, position i of both lists belongs to one
    // entry.
    for (const auto& kv : items_)
        out.push_back(kv.second);
    return out;
}

}  // namespace scriptapi
