/*
 * Stores the named properties of a map and its elements as an ordered list. Single lookups scan
 * the list, while SetAll builds a temporary index to stay linear. Elements and maps share this
 * store but answer differently for a missing name: an element returns none and may log an error, a
 * map returns empty text.
 */
#include "tools/world/mapdata/MapData.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/log/Log.h"

namespace MapEditor {

void PropertyMap::Set(const std::string& name, PropertyValue value) {
    for (Entry& e : entries_)
        if (e.first == name) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(name, std::move(value));
}

void PropertyMap::SetAll(std::vector<Entry> entries) {
    // Positions by name; the keys view the names stored in entries_, which
    // stay in place since the vector never grows past what is reserved here.
    entries_.reserve(entries_.size() + entries.size());
    std::unordered_map<std::string_view, std::size_t> at;
    at.reserve(entries_.size() + entries.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        at.emplace(entries_[i].first, i);
    // A repeated name overwrites the value but keeps the first position: a=1, b=2, a=3 ends as
    // a=3, b=2.
    for (Entry& e : entries) {
        if (const auto it = at.find(e.first); it != at.end()) {
            entries_[it->second].second = std::move(e.second);
            continue;
        }
        entries_.push_back(std::move(e));
        // The key must view the stored name, because e has just been moved from.
        at.emplace(entries_.back().first, entries_.size() - 1);
    }
}

// The pointer leads into entries_, so a later Set that adds a name may invalidate it.
const PropertyValue* PropertyMap::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

PropertyValue MapElem::GetProperty(const std::string& key) const {
    const PropertyValue* v = properties.Find(key);
    // A stored none counts as missing and is reported in the same way.
    if (v && !std::holds_alternative<std::monostate>(*v)) return *v;
    if (key != "model" && key != "camera") engine::Log::Error("MapElem.GetProperty no key:" + key);
    return {};
}

MapData::MapData() {
    properties.Set("id", std::string(DEFAULT_MAP_NAME));
    for (const char* key : {"gridsize", "width", "height", "offsetx", "offsetz"})
        properties.Set(key, std::int32_t{0});
}

PropertyValue MapData::GetProperty(const std::string& key) const {
    const PropertyValue* v = properties.Find(key);
    // Only an absent name gives empty text; a stored none is returned as none.
    return v ? *v : PropertyValue(std::string());
}

std::string MapData::GetMapName() const {
    const PropertyValue* v = properties.Find("id");
    if (!v || std::holds_alternative<std::monostate>(*v)) return std::string(DEFAULT_MAP_NAME);
    if (const auto* text = std::get_if<std::string>(v)) return *text;
    throw std::runtime_error("the map's \"id\" is not text");
}

}  // namespace MapEditor
