/*
 * Reads map XML into MapData and writes it back, and keeps the shared CSV list of the maps' ids.
 * Loading takes the map name from the root's id, strips it from the ids below, and holds tagged
 * points back until the other elements are read, then turns each tag into one group. Saving puts
 * the name back, so ids are short in memory and prefixed in files. The CSV save rereads the list,
 * drops this map's old rows and writes the rest with its new ones. Parse and Format convert
 * attribute text in the two directions.
 */
#include "tools/world/mapdata/MapFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "config/framework/CSV.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/text/Gbk.h"
#include "engine/text/NumberText.h"
#include "engine/xml/Xml.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/mapdata/MapEditorLogger.h"

namespace MapEditor {
namespace {

constexpr std::size_t kMaxCsvBytes = 64u << 20;  // Largest unique-point list read back.
// Most properties the tag groups of one map may hold between them. A point of
// T tags is copied into T groups, so a small file of one point with many tags
// and many attributes would otherwise grow without bound; real maps hold a few
// thousand.
constexpr std::size_t kMaxTaggedProperties = 4u << 20;

// Counts the element's own properties plus those of its whole subtree: 3 properties and two
// children of 2 each give 7. ParseTagPoints uses it to weigh one copy of a point.
std::size_t PropertyCount(const MapElem& elem) {
    std::size_t n = elem.properties.size();
    for (const MapElem& child : elem.children) n += PropertyCount(child);
    return n;
}

// lexically_normal folds each ".." by text alone, without asking the disk: "../Scene/" becomes
// Assets/Scene/ in the project, and "../../../mapconfig/" a folder beside the project folder. The
// closing slash survives, which SaveMapXml needs because it appends the map name directly.
std::string StreamingAssets(const char* tail) {
    return (GridEditor::ProjectFolder::Get() / "Assets/StreamingAssets" / tail).lexically_normal().string();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// from_chars accepts neither blanks nor a plus sign in front, so both go first, and the whole rest
// must be used up. " +12 " gives 12; "12.5" and "2147483648" fail, and Parse then tries them as
// floats.
bool ReadInt(std::string_view s, std::int32_t& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ReadFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // from_chars also reads "inf" and "nan", so isfinite is what keeps them out; Parse then treats
    // such words as text.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Empty pieces are kept and there is at least one piece: "" gives one empty string and "1,,2"
// gives three, so Parse takes the latter for a vector and throws on its empty middle part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

float ParseFloatPart(const std::string& part, const std::string& whole) {
    float f = 0;
    if (!ReadFloat(part, f)) throw MapFileError("\"" + part + "\" in \"" + whole + "\" is not a number");
    return f;
}

// A path point's coordinate: must parse to a number.
float Coordinate(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) throw MapFileError(std::string("missing \"") + name + "\" in " + engine::OuterXml(node));
    const PropertyValue v = MapFile::Parse(a.value());
    if (const auto* f = std::get_if<float>(&v)) return *f;
    throw MapFileError(std::string("\"") + name + "\" is not a number in " + engine::OuterXml(node));
}

void RequireFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        throw MapFileError("cannot write " + path + ": the folder " + parent.string() + " does not exist");
}

// A cell as the table sheets quote it.
std::string CsvCell(const std::string& cell) {
    if (cell.find('"') != std::string::npos) {
        std::string quoted = "\"";
        for (char c : cell) {
            if (c == '"') quoted += '"';
            quoted += c;
        }
        return quoted + "\"";
    }
    if (cell.find_first_of(",\r\n") != std::string::npos) return "\"" + cell + "\"";
    return cell;
}

std::string JoinRow(const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) line += ',';
        line += row[i];
    }
    return line;
}

// The lines of the unique-point list: ended by CR LF or by LF, the last one
// perhaps by nothing. A break inside a quoted cell (the writer quotes ids
// that hold one) belongs to the cell; quotes mean what the table reader
// makes of them.
std::vector<std::string> ListLines(const std::string& text) {
    // A quote opens a quoted cell only at the cell's start; elsewhere in plain text it is data.
    // Inside one, a quote may close the cell or be half of a doubled pair, and the next character
    // decides: another quote goes back to Quoted, a comma or line end closes the cell.
    enum class At { CellStart, Unquoted, Quoted, QuoteInQuoted };
    std::vector<std::string> lines;
    std::string line;
    At at = At::CellStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (at == At::Quoted) {
            if (c == '"') at = At::QuoteInQuoted;
            line += c;
            continue;
        }
        // Reached only outside an open quoted cell, so a break here ends the line. A CR without LF
        // falls through and stays in the cell.
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            lines.push_back(std::move(line));
            line.clear();
            at = At::CellStart;
            continue;
        }
        if (c == ',')
            at = At::CellStart;
        else if (c == '"' && (at == At::CellStart || at == At::QuoteInQuoted))
            at = At::Quoted;  // an opening quote, or the second of a doubled one
        else
            at = At::Unquoted;
        line += c;
    }
    // Blank lines in the middle were pushed as empty strings, which keeps the header at the first
    // two places; only an empty remainder after the last break is dropped.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string ToGbkChecked(const std::string& text) {
    const std::string gbk = engine::Utf8ToGbk(text);
    if (engine::GbkToUtf8(gbk) != text)
        throw MapFileError("the id " + engine::QuotedForMessage(text) + " cannot be written in GBK");
    return gbk;
}

}  // namespace

std::string MapFile::GetMapConfigDirectory() { return StreamingAssets("../../../mapconfig/"); }
std::string MapFile::GetSceneDirectory() { return StreamingAssets("../Scene/"); }
std::string MapFile::GetMapCsvPath() { return StreamingAssets("../../../config/map/mapuniquepoint.csv"); }
std::string MapFile::GetTempMapDirectory() { return StreamingAssets("../Tools/MapEditor/temp/"); }

std::string MapFile::AddMapPrefix(const std::string& id, const std::string& mapName) { return mapName + "_" + id; }

// Ids without the prefix pass unchanged and only one prefix is cut: in map m1, "m1_5" gives "5",
// "5" stays "5" and "m1_m1_5" gives "m1_5".
std::string MapFile::RemoveMapPrefixIf(const std::string& id, const std::string& mapName) {
    const std::string prefix = mapName + "_";
    return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : id;
}

bool MapFile::IsValidMapName(const std::string& name) {
    if (!engine::IsSafeRelativePath(name) || name.find('/') != std::string::npos) return false;
    // The bytes are taken as unsigned because with a signed char every UTF-8 byte above 0x7F would
    // be negative, count as below 0x20 and bar names such as Chinese ones.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

pugi::xml_node MapFile::FindFirstElement(const pugi::xml_document& document) {
    for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return {};
}

// The number of comma-separated parts picks the type: three make a vector and must all be numbers
// or it throws, one is tried as number, then bool, then kept as text, and other counts are logged
// and give an empty value. Whole numbers come back as float, so "12" is 12.0f; an int32 value is
// never produced here.
PropertyValue MapFile::Parse(const std::string& text) {
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() == 3)
        return glm::vec3(ParseFloatPart(parts[0], text), ParseFloatPart(parts[1], text),
                         ParseFloatPart(parts[2], text));
    if (parts.size() == 1) {
        std::int32_t i = 0;
        if (ReadInt(text, i)) return static_cast<float>(i);
        float f = 0;
        if (ReadFloat(text, f)) return f;
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "true") return true;
        if (lower == "false") return false;
        return text;
    }
    engine::Log::Error("MapFile.Parse can not parse:" + text);
    return {};
}

// groups keeps the tags in order and index finds a tag's place in it: node 1 tagged "a,b" and node
// 2 tagged "b" give a:[1], b:[1,2]. try_emplace copies the tag as key, so the later move leaves
// the index intact. Nodes are handles into the XML document, so the table must not outlive it.
void MapFile::RecordTagPoints(TagTable& tags, const std::string& tagText, const pugi::xml_node& node) {
    for (std::string& tag : Split(tagText, ',')) {
        const auto [at, fresh] = tags.index.try_emplace(tag, tags.groups.size());
        if (fresh) tags.groups.emplace_back(std::move(tag), std::vector<pugi::xml_node>());
        tags.groups[at->second].second.push_back(node);
    }
}

MapElem MapFile::ParseElement(const pugi::xml_node& node, const std::string& mapName) {
    const std::string name = node.name();
    MapElem elem(name == MapElem::PathName ? std::string(MapElem::PointName) : name);
    std::vector<PropertyMap::Entry> attributes;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string key = a.name();
        // An id stays text whatever it looks like; through Parse, "12" would become a float and be
        // formatted as one on saving.
        if (key == "id")
            attributes.emplace_back(std::move(key), RemoveMapPrefixIf(a.value(), mapName));
        else
            attributes.emplace_back(std::move(key), Parse(a.value()));
    }
    elem.properties.SetAll(std::move(attributes));
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) elem.children.push_back(ParseElement(child, mapName));
    return elem;
}

// Turns a path into a point group of type "list", so the loaded map holds it among its points.
// Children are numbered from 1 after the path's id and their own ids are not read: m1_road with
// two children in map m1 gives road1 and road2. A missing or non-numeric coordinate throws and
// ends the load.
MapElem MapFile::ParsePath(const pugi::xml_node& node, const std::string& mapName) {
    MapElem group{std::string(MapElem::PointName)};
    const std::string id = RemoveMapPrefixIf(node.attribute("id").value(), mapName);
    group.SetProperty("id", id);
    group.SetProperty("type", std::string("list"));
    int n = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        ++n;
        const glm::vec3 pos(Coordinate(child, "x"), Coordinate(child, "y"), Coordinate(child, "z"));
        MapElem point{std::string(MapElem::PointName)};
        point.SetProperty("id", id + std::to_string(n));
        point.SetProperty("pos", pos);
        // Stored as an int32 so that Format writes "0"; a float would go through the two-decimal
        // form.
        point.SetProperty("dir", std::int32_t{0});
        group.children.push_back(std::move(point));
    }
    return group;
}

void MapFile::ParseTagPoints(MapData& map, const TagTable& tags, const std::string& mapName) {
    // A point of many tags is read once and copied into each of its groups;
    // the copies are counted first, so a map past the bound adds no group.
    std::unordered_map<const void*, std::pair<MapElem, std::size_t>> parsed;  // Element and its property count.
    std::size_t copied = 0;
    // Each distinct node is parsed once, keyed by its address in the document, but its count is
    // added for each group it is in: 10 properties under 3 tags add 30.
    for (const auto& entry : tags.groups)
        for (const pugi::xml_node& node : entry.second) {
            auto at = parsed.find(node.internal_object());
            if (at == parsed.end()) {
                MapElem elem = ParseElement(node, mapName);
                const std::size_t count = PropertyCount(elem);
                at = parsed.emplace(node.internal_object(), std::make_pair(std::move(elem), count)).first;
            }
            copied += at->second.second;
            if (copied > kMaxTaggedProperties)
                throw MapFileError("the tagged points would hold more than " + std::to_string(kMaxTaggedProperties) +
                                   " properties in their groups");
        }
    for (const auto& [tag, nodes] : tags.groups) {
        if (nodes.empty()) continue;
        MapElem group{std::string(nodes.front().name())};
        group.SetProperty("id", tag);
        group.SetProperty("type", std::string("list"));
        for (const pugi::xml_node& node : nodes) group.children.push_back(parsed.at(node.internal_object()).first);
        map.points.push_back(std::move(group));
    }
}

std::optional<MapData> MapFile::LoadMapXml(const std::string& path, bool* complete) {
    return LoadMapXmlDocument(path, nullptr, complete);
}

std::optional<MapData> MapFile::LoadMapXmlText(std::string_view text, const std::string& path, bool* complete) {
    return LoadMapXmlDocument(path, &text, complete);
}

std::optional<MapData> MapFile::LoadMapXmlDocument(const std::string& path, const std::string_view* text,
                                                   bool* complete) {
    // Cleared first and set only after ParseTagPoints, so the early return and the catch below
    // both report false.
    if (complete) *complete = false;
    MapData map;
    try {
        pugi::xml_document document;
        if (text)
            engine::ParseXml(document, *text, path);
        else
            engine::LoadXmlFile(document, path);
        const pugi::xml_node root = FindFirstElement(document);
        if (!root) {
            engine::Log::Error("MapFile.LoadMapXml can not find map root in file " + path);
            return std::nullopt;
        }
        std::vector<PropertyMap::Entry> attributes;
        for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
            attributes.emplace_back(a.name(), Parse(a.value()));
        map.properties.SetAll(std::move(attributes));
        // The root's id goes through Parse like its other attributes, so only a name that stays
        // text is accepted: "101" becomes a float and "true" a bool, and both throw below.
        const PropertyValue id = map.GetProperty("id");
        const auto* idText = std::get_if<std::string>(&id);
        if (!idText) throw MapFileError("the map id is not text in " + engine::OuterXml(root).substr(0, 200));
        const std::string mapName = *idText;
        TagTable tags;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const std::string name = child.name();
            if (name == MapElem::PointName && child.attribute("tags").value()[0] != '\0')
                RecordTagPoints(tags, RemoveMapPrefixIf(child.attribute("tags").value(), mapName), child);
            else if (name == MapElem::PointName)
                map.points.push_back(ParseElement(child, mapName));
            else if (name == MapElem::RegionName)
                map.regions.push_back(ParseElement(child, mapName));
            else if (name == MapElem::PathName)
                map.points.push_back(ParsePath(child, mapName));
            else
                engine::Log::Error("MapFile.LoadMapXml unexpected XmlNode name " + name);
        }
        // Runs after the loop because a tag's points may be spread over the whole file; the groups
        // therefore follow all other points in map.points.
        ParseTagPoints(map, tags, mapName);
        if (complete) *complete = true;
    } catch (const std::exception& e) {
        engine::Log::Error("MapFile.LoadMapXml fail to load and parse " + path);
        engine::Log::Error(e.what());
    }
    return map;
}

std::string MapFile::Format(const PropertyValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return engine::FixedText(*f, 2);
    if (const auto* v = std::get_if<glm::vec3>(&value))
        return engine::FixedText(v->x, 2) + "," + engine::FixedText(v->y, 2) + "," + engine::FixedText(v->z, 2);
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    // A value a failed parse left empty goes back as empty text.
    if (std::holds_alternative<std::monostate>(value)) return {};
    engine::Log::Error(std::string("MapFile.Format can not format:") + (std::get<bool>(value) ? "True" : "False"));
    return {};
}

pugi::xml_node MapFile::SaveProperties(pugi::xml_node parent, const char* elementName, const Properties& props,
                                       const std::string& mapName) {
    pugi::xml_node element = parent.append_child(elementName);
    for (const auto& [key, value] : props.GetProperties().entries()) {
        if (key == "tags") continue;
        std::string text = Format(value);
        // The root's id is the map name itself and stays bare; others regain the prefix that
        // loading removed. In map m1, "m1" stays "m1" and "5" becomes "m1_5".
        if (key == "id" && text != mapName) text = AddMapPrefix(text, mapName);
        element.append_attribute(key.c_str()) = text.c_str();
    }
    return element;
}

pugi::xml_node MapFile::SaveMapElem(pugi::xml_node parent, const char* elementName, const MapElem& elem,
                                    const std::string& mapName) {
    pugi::xml_node element = SaveProperties(parent, elementName, elem, mapName);
    for (const MapElem& child : elem.children)
        SaveProperties(element, elementName, child, mapName);
    return element;
}

void MapFile::SaveMapXml(const MapData& map, bool tip) {
    const std::string mapName = map.GetMapName();
    // Checked before the name becomes part of a path; the overload taking a path leaves the choice
    // of file to its caller.
    if (!IsValidMapName(mapName))
        throw MapFileError("the map name " + engine::QuotedForMessage(mapName) + " cannot be a file name");
    SaveMapXml(map, GetMapConfigDirectory() + mapName + ".xml", tip);
}

void MapFile::SaveMapXml(const MapData& map, const std::string& path, bool tip) {
    pugi::xml_document document;
    engine::AppendXmlDeclaration(document);
    const std::string mapName = map.GetMapName();
    pugi::xml_node root = SaveProperties(document, "MapInfo", map, mapName);
    for (const MapElem& e : map.points)
        SaveMapElem(root, "Point", e, mapName);
    for (const MapElem& e : map.regions)
        SaveMapElem(root, "Region", e, mapName);
    for (const MapElem& e : map.paths)
        SaveMapElem(root, "Path", e, mapName);
    RequireFolder(path);
    try {
        engine::WriteFileAtomic(path, engine::XmlText(document));
    } catch (const engine::FileWriteError& e) {
        throw MapFileError(e.what());
    }
    if (tip) MapEditorLogger::Log("成功保存地图:{0}", {path});
}

std::vector<std::vector<std::string>> MapFile::LoadFromCsv(const std::string& mapName) {
    const std::string path = GetMapCsvPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MapFileError("cannot open the unique-point list " + path);
    std::string bytes;
    char buffer[65536];
    // The last block is usually short, which makes read fail, so gcount is what lets its bytes
    // through. The size is checked per block, so an oversized list is refused without being read
    // whole.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxCsvBytes) throw MapFileError("the unique-point list " + path + " is too large");
    }
    return OtherMapsRows(engine::GbkToUtf8(bytes), mapName);
}

std::vector<std::vector<std::string>> MapFile::OtherMapsRows(const std::string& text, const std::string& mapName) {
    // A text editor may have saved the list with LF line ends, which the
    // table reader takes for data: the lines are cut here, then each is
    // read as one row.
    const std::vector<std::string> lines = ListLines(text);
    std::vector<std::vector<std::string>> kept;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::istringstream line(lines[i]);
        Config::CSV::Rows rows = Config::CSV::Parse(line, true);
        // Rows of this map are dropped because SaveMapCsv adds them anew; keeping them would
        // repeat its ids on each save.
        if (!rows.empty() && rows[0][0] != mapName) kept.push_back(std::move(rows[0]));
    }
    return kept;
}

void MapFile::SaveMapCsv(const MapData& map, bool tip) { SaveMapCsv(map, GetMapCsvPath(), tip); }

// Ids come from points, their direct children, regions and paths. In map m1 a point 5 with child 6
// yields the rows m1,m1_5 and m1,m1_6. The output is built whole before the write, so an id or row
// GBK cannot hold leaves the file as it was.
void MapFile::SaveMapCsv(const MapData& map, const std::string& path, bool tip) {
    const std::string mapName = map.GetMapName();
    std::vector<std::vector<std::string>> rows = LoadFromCsv(mapName);
    auto idOf = [](const MapElem& e) { return MapFile::Format(e.GetProperty("id")); };
    std::vector<std::string> ids;
    for (const MapElem& p : map.points) {
        ids.push_back(idOf(p));
        for (const MapElem& c : p.children)
            ids.push_back(idOf(c));
    }
    for (const MapElem& r : map.regions)
        ids.push_back(idOf(r));
    for (const MapElem& p : map.paths)
        ids.push_back(idOf(p));
    for (const std::string& id : ids) {
        // Only the check counts here, the result is dropped: tested alone, a failing id is quoted
        // by itself in the error, while the later conversion would quote the whole line.
        ToGbkChecked(AddMapPrefix(id, mapName));
        rows.push_back({mapName, AddMapPrefix(id, mapName)});
    }
    std::vector<std::pair<std::string, std::string>> lines;  // Sort key, written line.
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const std::string& cell : row)
            cells.push_back(CsvCell(cell));
        // The key is the unquoted row, so quoting does not move a line. Sorting on the written
        // form would put quoted cells ahead of plain ones, since the quote mark sorts before
        // letters and digits.
        lines.emplace_back(JoinRow(row), JoinRow(cells));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = ToGbkChecked("中文,标识符") + "\r\nmapname,id\r\n";
    for (const auto& line : lines)
        out += ToGbkChecked(line.second) + "\r\n";
    RequireFolder(path);
    try {
        engine::WriteFileAtomic(path, out);
    } catch (const engine::FileWriteError& e) {
        throw MapFileError(e.what());
    }
    if (tip) MapEditorLogger::Log("成功保存:{0}", {path});
}

}  // namespace MapEditor
