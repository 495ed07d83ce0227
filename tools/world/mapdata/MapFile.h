#pragma once
// Map files (one XML document per map, root "MapInfo") and the unique-point
// list "mapuniquepoint.csv" (GBK text), the source sheet of the unique-point
// table. Folders are those of the project folder's streaming assets.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "tools/world/mapdata/MapData.h"

namespace MapEditor {

class MapFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MapFile {
public:
    // The points of each tag, tags in order of first appearance.
    struct TagTable {
        std::vector<std::pair<std::string, std::vector<pugi::xml_node>>> groups;  // Tag and its points.
        std::unordered_map<std::string, std::size_t> index;  // Tag -> its place in groups.
    };

    static std::string GetMapConfigDirectory();
    static std::string GetSceneDirectory();
    static std::string GetMapCsvPath();
    static std::string GetTempMapDirectory();

    static std::string AddMapPrefix(const std::string& id, const std::string& mapName);
    static std::string RemoveMapPrefixIf(const std::string& id, const std::string& mapName);

    // None when the document has no root element. Any other failure is
    // reported in two error-log lines and gives the map as far as it was
    // filled; `complete` (when given) tells whether the whole file loaded.
    static std::optional<MapData> LoadMapXml(const std::string& path, bool* complete = nullptr);
    // The same for a document's text; `path` names it in the log.
    static std::optional<MapData> LoadMapXmlText(std::string_view text, const std::string& path,
                                                 bool* complete = nullptr);
    static pugi::xml_node FindFirstElement(const pugi::xml_document& document);
    static PropertyValue Parse(const std::string& text);
    static void RecordTagPoints(TagTable& tags, const std::string& tagText, const pugi::xml_node& node);
    static MapElem ParseElement(const pugi::xml_node& node, const std::string& mapName);
    static MapElem ParsePath(const pugi::xml_node& node, const std::string& mapName);
    static void ParseTagPoints(MapData& map, const TagTable& tags, const std::string& mapName);

    // To GetMapConfigDirectory() + map name + ".xml"; the map name must be a
    // plain file name (MapFileError quoting it otherwise).
    static void SaveMapXml(const MapData& map, bool tip);
    // Throws MapFileError when the folder is missing or the file cannot be
    // written; the file is replaced as a whole or not at all.
    static void SaveMapXml(const MapData& map, const std::string& path, bool tip);
    static pugi::xml_node SaveMapElem(pugi::xml_node parent, const char* elementName, const MapElem& elem,
                                      const std::string& mapName);
    static pugi::xml_node SaveProperties(pugi::xml_node parent, const char* elementName, const Properties& props,
                                         const std::string& mapName);
    static std::string Format(const PropertyValue& value);

    static void SaveMapCsv(const MapData& map, bool tip);
    // Keeps the other maps' rows of the list at GetMapCsvPath() (which must
    // exist) and writes them with this map's rows, sorted, to `path`.
    // Throws MapFileError for a missing list or folder, or an id GBK cannot hold.
    static void SaveMapCsv(const MapData& map, const std::string& path, bool tip);
    // The data rows (two cells) of the list at GetMapCsvPath() that belong to other maps.
    static std::vector<std::vector<std::string>> LoadFromCsv(const std::string& mapName);
    // The same rows of a list's text (UTF-8): lines end with CR LF or LF, the
    // last perhaps with nothing; the first two lines are the header.
    static std::vector<std::vector<std::string>> OtherMapsRows(const std::string& text, const std::string& mapName);

    // True for a map name that can be a file name in the map folder.
    static bool IsValidMapName(const std::string& name);

private:
    static std::optional<MapData> LoadMapXmlDocument(const std::string& path, const std::string_view* text,
                                                     bool* complete);
};

}  // namespace MapEditor
