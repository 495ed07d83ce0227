#pragma once
// The map editor's model of one map: named points, regions and paths, each
// a MapElem carrying named properties in insertion order.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace MapEditor {

// A property value: none, text, integer, float, vector or bool.
using PropertyValue = std::variant<std::monostate, std::string, std::int32_t, float, glm::vec3, bool>;

// Name -> value in insertion order; replacing a value keeps its place.
class PropertyMap {
public:
    using Entry = std::pair<std::string, PropertyValue>;

    void Set(const std::string& name, PropertyValue value);
    // Set for each entry in order, in time linear in their number (a file
    // read back may give one element any number of attributes).
    void SetAll(std::vector<Entry> entries);
    const PropertyValue* Find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;  // In order of first setting.
};

class Properties {
public:
    virtual ~Properties() = default;
    virtual const PropertyMap& GetProperties() const = 0;
    virtual void SetProperty(const std::string& name, PropertyValue value) = 0;
    virtual PropertyValue GetProperty(const std::string& name) const = 0;
};

class MapElem : public Properties {
public:
    static constexpr std::string_view PointName = "Point";
    static constexpr std::string_view RegionName = "Region";
    static constexpr std::string_view PathName = "Path";
    static constexpr std::string_view CubeRegionName = "Cube";
    static constexpr std::string_view CylinderRegionName = "Cylinder";

    explicit MapElem(std::string name) : name(std::move(name)) {}

    const std::string& GetName() const { return name; }
    const PropertyMap& GetProperties() const override { return properties; }
    void SetProperty(const std::string& key, PropertyValue value) override { properties.Set(key, std::move(value)); }
    // None when absent; an absent key other than "model" and "camera" is
    // reported in the error log.
    PropertyValue GetProperty(const std::string& key) const override;
    const std::vector<MapElem>& GetChildren() const { return children; }
    std::vector<MapElem>& GetChildren() { return children; }

    std::string name;               // Element kind: "Point" or "Region" (empty when unknown).
    PropertyMap properties;         // Named properties in order.
    std::vector<MapElem> children;  // Group members or path points.
};

class MapData : public Properties {
public:
    static constexpr std::string_view DEFAULT_MAP_NAME = "NO_MAP_NAME";

    MapData();

    const PropertyMap& GetProperties() const override { return properties; }
    void SetProperty(const std::string& key, PropertyValue value) override { properties.Set(key, std::move(value)); }
    // Empty text when absent.
    PropertyValue GetProperty(const std::string& key) const override;
    // The "id" text, or "NO_MAP_NAME" when it holds none; throws
    // std::runtime_error when "id" holds a value that is not text.
    std::string GetMapName() const;

    std::vector<MapElem> points;   // Points and point groups.
    std::vector<MapElem> regions;  // Regions and region groups.
    std::vector<MapElem> paths;    // Paths (filled only by the editor side).
    PropertyMap properties;        // Map properties in order.
};

enum class DataType : std::int32_t { Monster = 0, Npc = 1 };

struct PointData {
    DataType _dataType = DataType::Monster;  // What the point places.
    std::string ID;                          // What it places, by id.
};

}  // namespace MapEditor
