#include "tools/world/mapdata/MapData.h"

#include <stdexcept>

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

const PropertyValue* PropertyMap::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

PropertyValue MapElem::GetProperty(const std::string& key) const {
    const PropertyValue* v = properties.Find(key);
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
    return v ? *v : PropertyValue(std::string());
}

std::string MapData::GetMapName() const {
    const PropertyValue* v = properties.Find("id");
    if (!v || std::holds_alternative<std::monostate>(*v)) return std::string(DEFAULT_MAP_NAME);
    if (const auto* text = std::get_if<std::string>(v)) return *text;
    throw std::runtime_error("the map's \"id\" is not text");
}

}  // namespace MapEditor
