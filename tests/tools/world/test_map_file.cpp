/*
 * Tests the saving and loading of map XML, the shared CSV list of unique point ids, and the editor
 * helpers that pick new ids and colour log lines. Tests that touch files first build a temporary
 * project, because MapFile resolves its folders from a project folder set for the whole process.
 * They then compare file bytes, parsed properties or captured log lines. An id of the map itself
 * has no prefix in memory, is written as "m1_p1" and is stripped again on loading, so the expected
 * ids differ between file and memory. A log capture has to exist before the call whose messages it
 * checks.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ProjectDir.h"
#include "config/framework/CSV.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/Gbk.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/mapdata/MapEditorLogger.h"
#include "tools/world/mapdata/MapEditorUtils.h"
#include "tools/world/mapdata/MapFile.h"

namespace {

using MapEditor::MapData;
using MapEditor::MapElem;
using MapEditor::MapFile;
using MapEditor::PropertyValue;

// A project folder whose map folders ("../mapconfig", "../config/map") stay
// inside the test's own temporary folder.
struct MapProject {
    // The body runs after dir has been constructed, although dir is declared last, so its root can
    // be used here. The two folders are created up front because a save into a missing folder is
    // refused instead of creating it.
    MapProject() {
        GridEditor::ProjectFolder::Set(dir.root / "proj");
        std::filesystem::create_directories(dir.root / "mapconfig");
        std::filesystem::create_directories(dir.root / "config/map");
    }
    // Tests look for this string inside log lines, so it has to be spelled just as MapFile spells
    // the path.
    std::string MapPath(const std::string& name) const { return (dir.root / "mapconfig" / (name + ".xml")).string(); }
    std::string CsvPath() const { return (dir.root / "config/map/mapuniquepoint.csv").string(); }
    // Test literals are UTF-8 while the list on disk is GBK, so the text is converted here.
    // Written unconverted, the Chinese header would be decoded wrongly when the save merges the
    // list.
    void WriteCsv(const std::string& utf8) const { dir.Write("config/map/mapuniquepoint.csv", engine::Utf8ToGbk(utf8)); }
    worldtest::ProjectDir dir;
};

// Properties keep the order in which they are set, and that order becomes the attribute order in
// the XML. Reordering these calls would break the comparison with the golden text.
MapElem Point(const std::string& id, glm::vec3 pos, float dir) {
    MapElem p{"Point"};
    p.SetProperty("id", id);
    p.SetProperty("pos", pos);
    p.SetProperty("dir", dir);
    return p;
}

// The smallest map that covers the different id cases: a plain point, a point named like the map,
// a group with a child, and a region. Ids are given without the "m1_" prefix, which saving adds.
MapData SampleMap() {
    MapData map;
    map.SetProperty("id", std::string("m1"));
    map.points.push_back(Point("p1", {1, 2.5f, -3}, 90));
    // This id equals the map id. The XML keeps it as plain "m1", whereas the CSV list writes it as
    // "m1_m1".
    map.points.push_back(Point("m1", {0, 0, 0}, 0));
    MapElem group{"Point"};
    group.SetProperty("type", std::string("list"));
    group.SetProperty("id", std::string("G"));
    // The child is part of a "list" point, so it is saved as a nested element, yet its id gets the
    // map prefix and not the group's name: "m1_g1".
    group.children.push_back(Point("g1", {4, 0, 4}, 0));
    map.points.push_back(group);
    MapElem region{"Region"};
    region.SetProperty("id", std::string("c1"));
    region.SetProperty("type", std::string("cylinder"));
    region.SetProperty("center", glm::vec3(10, 0, 10));
    region.SetProperty("radius", 2.0f);
    region.SetProperty("height", 3.0f);
    map.regions.push_back(region);
    return map;
}

// Compares a property by its saved form, which spares a test from knowing which type the value
// holds: a float 2 and the string "2.00" give the same text.
std::string Text(const PropertyValue& v) { return MapFile::Format(v); }

// The exact bytes of a saved map: a UTF-8 byte order mark, two spaces of indent for each level and
// plain LF line ends. The sample sets just the id, so the five zero attributes come from MapData
// itself. They are integers and print as "0", while floats print with two decimals.
const std::string kGolden =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<MapInfo id=\"m1\" gridsize=\"0\" width=\"0\" height=\"0\" offsetx=\"0\" offsetz=\"0\">\n"
    "  <Point id=\"m1_p1\" pos=\"1.00,2.50,-3.00\" dir=\"90.00\" />\n"
    "  <Point id=\"m1\" pos=\"0.00,0.00,0.00\" dir=\"0.00\" />\n"
    "  <Point type=\"list\" id=\"m1_G\">\n"
    "    <Point id=\"m1_g1\" pos=\"4.00,4.00,4.00\" dir=\"0.00\" />\n"
    "  </Point>\n"
    "  <Region id=\"m1_c1\" type=\"cylinder\" center=\"10.00,0.00,10.00\" radius=\"2.00\" height=\"3.00\" />\n"
    "</MapInfo>\n";

}  // namespace

TEST(MapFile, SavesTheGoldenStructure) {
    MapProject project;
    MapData map = SampleMap();
    // The sample puts this child at (4, 0, 4). The golden text expects "4.00,4.00,4.00", so the
    // test sets its height before saving.
    map.points[2].children[0].SetProperty("pos", glm::vec3(4, 4, 4));
    engine::LogCapture log;
    MapFile::SaveMapXml(map, true);
    EXPECT_EQ(project.dir.Read("mapconfig/m1.xml"), kGolden);
    EXPECT_TRUE(log.Contains("<color=lightblue>成功保存地图:<b><color=yellow>" + project.MapPath("m1") +
                             "</color></b></color>"));
}

// A fresh map holds integer defaults, but the parser turns any number into a float. The first save
// therefore writes gridsize "0", the load yields 0.0f and the second save writes "0.00". From
// there on the text must no longer change, which is why the second and third saves are compared
// and not the first and second.
TEST(MapFile, LoadSaveLoadIsStableAfterTheIntegersTurnToFloats) {
    MapProject project;
    MapFile::SaveMapXml(SampleMap(), false);
    bool complete = false;
    std::optional<MapData> loaded = MapFile::LoadMapXml(project.MapPath("m1"), &complete);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(std::holds_alternative<float>(loaded->GetProperty("gridsize")));
    ASSERT_EQ(loaded->points.size(), 3u);
    // The file holds "m1_p1", so this shows that loading strips the prefix. The next id, "m1", has
    // no underscore part to strip and stays whole.
    EXPECT_EQ(std::get<std::string>(loaded->points[0].GetProperty("id")), "p1");
    EXPECT_EQ(std::get<float>(loaded->points[0].GetProperty("dir")), 90.0f);
    EXPECT_EQ(std::get<std::string>(loaded->points[1].GetProperty("id")), "m1");
    ASSERT_EQ(loaded->points[2].children.size(), 1u);
    EXPECT_EQ(Text(loaded->regions[0].GetProperty("radius")), "2.00");

    MapFile::SaveMapXml(*loaded, false);
    const std::string second = project.dir.Read("mapconfig/m1.xml");
    EXPECT_NE(second.find("gridsize=\"0.00\""), std::string::npos);
    std::optional<MapData> again = MapFile::LoadMapXml(project.MapPath("m1"));
    ASSERT_TRUE(again);
    MapFile::SaveMapXml(*again, false);
    EXPECT_EQ(project.dir.Read("mapconfig/m1.xml"), second);
}

// Covers the input forms that a save does not produce: a Path element, points grouped by tags, and
// an element name that is not known. The four resulting points are "m10_x", the path "road", and
// the tag groups "a" and "b".
TEST(MapFile, ReadsPathsTagsAndOtherMapsPrefixes) {
    MapProject project;
    project.dir.Write("mapconfig/m1.xml",
                      "<MapInfo id=\"m1\">\n"
                      "  <Point id=\"m10_x\" pos=\"1,2,3\" dir=\"0\" flag=\"True\" />\n"
                      "  <Path id=\"m1_road\"><P x=\"1\" y=\"0\" z=\"2\" w=\"9\"/><P x=\"2\" y=\"0\" z=\"3\"/>"
                      "<P x=\"3.5\" y=\"0\" z=\"4\"/></Path>\n"
                      "  <Point id=\"m1_t\" tags=\"a,b\" pos=\"0,0,0\" dir=\"0\" />\n"
                      "  <Point id=\"m1_u\" tags=\"b\" pos=\"0,0,0\" dir=\"0\" />\n"
                      "  <Other />\n"
                      "</MapInfo>\n");
    engine::LogCapture log;
    std::optional<MapData> map = MapFile::LoadMapXml(project.MapPath("m1"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->points.size(), 4u);
    // "m10_x" begins with the characters "m1", but the prefix to strip is "m1_" with its
    // underscore, so the id of another map is left alone.
    EXPECT_EQ(std::get<std::string>(map->points[0].GetProperty("id")), "m10_x");
    EXPECT_TRUE(std::get<bool>(map->points[0].GetProperty("flag")));

    // A Path becomes a "list" point whose P elements are its children. Their ids are the path id
    // plus a number counted from 1, so the third is "road3", and x, y and z are joined into one
    // pos.
    const MapElem& road = map->points[1];
    EXPECT_EQ(Text(road.GetProperty("id")), "road");
    EXPECT_EQ(Text(road.GetProperty("type")), "list");
    ASSERT_EQ(road.children.size(), 3u);
    EXPECT_EQ(Text(road.children[2].GetProperty("id")), "road3");
    EXPECT_EQ(Text(road.children[2].GetProperty("pos")), "3.50,0.00,4.00");
    // The dir of a path child is created by the loader and not parsed from text, so it is an
    // integer 0 and not a float. Reading it with std::get<float> would throw.
    EXPECT_EQ(std::get<std::int32_t>(road.children[0].GetProperty("dir")), 0);
    // The three properties are id, pos and dir. The extra w attribute of the first P is dropped.
    EXPECT_EQ(road.children[0].GetProperties().size(), 3u);

    // A tagged point is not kept at the top level but copied into one group for each of its tags.
    // "t" has the tags a and b and lands in both groups, while "u" has just b, so the groups hold
    // one and two children.
    EXPECT_EQ(Text(map->points[2].GetProperty("id")), "a");
    ASSERT_EQ(map->points[2].children.size(), 1u);
    EXPECT_EQ(Text(map->points[3].GetProperty("id")), "b");
    ASSERT_EQ(map->points[3].children.size(), 2u);
    EXPECT_EQ(Text(map->points[3].children[1].GetProperty("id")), "u");
    // "a,b" has two parts, which is neither a number, a vector nor plain text, so the stored value
    // is empty and the failure is logged. The grouping still works, so it must use the raw
    // attribute text.
    const PropertyValue* tags = map->points[2].children[0].properties.Find("tags");
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*tags));
    EXPECT_TRUE(log.Contains("MapFile.Parse can not parse:a,b"));
    EXPECT_TRUE(log.Contains("MapFile.LoadMapXml unexpected XmlNode name Other"));

    // The bool goes back as an empty attribute; the tags are never written.
    log.Clear();
    MapFile::SaveMapXml(*map, false);
    const std::string saved = project.dir.Read("mapconfig/m1.xml");
    EXPECT_NE(saved.find("flag=\"\""), std::string::npos);
    EXPECT_EQ(saved.find("tags="), std::string::npos);
    EXPECT_TRUE(log.Contains("MapFile.Format can not format:True"));
}

TEST(MapFile, AnElementOfManyAttributesOrTagsIsReadInOnePass) {
    // A later attribute of a name already read replaces its value in place,
    // as for the map's own attributes; a point of many tags is read once,
    // so a value that does not parse is reported once, not once a tag.
    constexpr int kAttributes = 20000;
    constexpr int kTags = 500;
    std::string point = "<Point id=\"m1_many\"";
    for (int i = 0; i < kAttributes; ++i)
        point += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    point += " a7=\"seven\" pos=\"1,2\" />";
    std::string tags;
    for (int i = 0; i < kTags; ++i)
        tags += (i ? "," : "") + std::string("t") + std::to_string(i);
    // The map id appears twice, and the last value, "m1", is the one that counts: "m1_t" further
    // down loses its prefix only if the loader uses it. The entry keeps its first position, ahead
    // of width.
    const std::string text = "<MapInfo id=\"m0\" width=\"5\" id=\"m1\">" + point +
                             "<Point id=\"m1_t\" tags=\"" + tags + "\" bad=\"1,2\" /></MapInfo>";
    engine::LogCapture log;
    bool complete = false;
    const std::optional<MapData> map = MapFile::LoadMapXmlText(text, "many.xml", &complete);
    ASSERT_TRUE(map);
    EXPECT_TRUE(complete);
    EXPECT_EQ(map->properties.entries()[0].first, "id");
    EXPECT_EQ(Text(map->GetProperty("id")), "m1");
    EXPECT_EQ(Text(map->GetProperty("width")), "5.00");
    ASSERT_EQ(map->points.size(), 1u + kTags);
    const MapElem& many = map->points[0];
    ASSERT_EQ(many.GetProperties().size(), 2u + kAttributes);  // id, a0..a19999, pos
    // Entry 0 is the id and entry 1 is a0, so a7 is entry 8. It stays there although its second
    // value comes after a19999.
    EXPECT_EQ(many.GetProperties().entries()[8].first, "a7");
    EXPECT_EQ(Text(many.GetProperty("a7")), "seven");
    EXPECT_EQ(Text(many.GetProperty("a19999")), "19999.00");
    EXPECT_EQ(many.GetProperties().entries().back().first, "pos");
    // A step of 249 checks the groups 0, 249 and 498, which is near both ends and the middle
    // without 500 rounds of checks.
    for (int i = 0; i < kTags; i += 249) {
        const MapElem& group = map->points[1 + static_cast<std::size_t>(i)];
        EXPECT_EQ(Text(group.GetProperty("id")), "t" + std::to_string(i));
        ASSERT_EQ(group.children.size(), 1u);
        EXPECT_EQ(Text(group.children[0].GetProperty("id")), "t");
    }
    int reported = 0;
    for (const std::string& line : log.Texts())
        reported += line.find("MapFile.Parse can not parse:") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reported, 3);  // "1,2" twice and the tags once
}

// The limit is on the properties that copying would create, not on the size of the input, which is
// small here. 3000 copies of more than 2000 properties pass the bound of 4194304.
TEST(MapFile, TaggedCopiesPastTheBoundFailTheLoad) {
    // One point of 3000 tags and 2000 attributes would be copied into 6 M
    // properties; the load stops with its two error lines instead.
    std::string point = "<Point id=\"m1_p\" tags=\"";
    for (int i = 0; i < 3000; ++i) point += (i ? ",t" : "t") + std::to_string(i);
    point += "\"";
    for (int i = 0; i < 2000; ++i) point += " a" + std::to_string(i) + "=\"1\"";
    const std::string text = "<MapInfo id=\"m1\"><Point id=\"m1_plain\" />" + point + " /></MapInfo>";
    engine::LogCapture log;
    // Starts as true so that the check below proves the load has cleared it.
    bool complete = true;
    const std::optional<MapData> map = MapFile::LoadMapXmlText(text, "copies.xml", &complete);
    ASSERT_TRUE(map);
    EXPECT_FALSE(complete);
    // The plain point precedes the tagged one and survives. No partial set of tag groups is left
    // behind.
    ASSERT_EQ(map->points.size(), 1u);  // what was read before the groups
    bool named = false;
    for (const std::string& line : log.Texts()) named |= line.find("more than 4194304 properties") != std::string::npos;
    EXPECT_TRUE(named);
}

// Checks which type a text becomes and how that value is written again. One or three numeric parts
// give a float or a vector, true and false match in either case, and other text stays a string.
// Two parts give no value at all, and neither that nor a bool has a written form, so both format
// as an empty string.
TEST(MapFile, ParseClassifiesAttributeText) {
    struct Case {
        std::string text;
        std::string kind;
        std::string formatted;
    };
    const Case cases[] = {
        {"12", "float", "12.00"},         {"-3", "float", "-3.00"},     {"1.5", "float", "1.50"},
        {"1,2.5,-3", "vec", "1.00,2.50,-3.00"}, {"TRUE", "bool", ""},  {"false", "bool", ""},
        {"abc", "text", "abc"},           {"", "text", ""},             {"1,2", "none", ""},
        // Two places, exact ties away from zero, no "-0".
        {"0.125", "float", "0.13"},       {"-0.001", "float", "0.00"},
        {"0.125,-0.125,-0.004", "vec", "0.13,-0.13,0.00"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const PropertyValue v = MapFile::Parse(c.text);
        // The variant is tested type by type, and "none" is what remains. An integer would also
        // end up there, so a parser that returned integers for "12" would fail the first case.
        const std::string kind = std::holds_alternative<float>(v)       ? "float"
                                 : std::holds_alternative<glm::vec3>(v) ? "vec"
                                 : std::holds_alternative<bool>(v)      ? "bool"
                                 : std::holds_alternative<std::string>(v) ? "text"
                                                                          : "none";
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(MapFile::Format(v), c.formatted) << c.text;
    }
    // Integers have no decimals when written, unlike a parsed "-12", which would come out as
    // "-12.00".
    EXPECT_EQ(MapFile::Format(std::int32_t{-12}), "-12");
    EXPECT_EQ(MapFile::RemoveMapPrefixIf("m1_a", "m1"), "a");
    EXPECT_EQ(MapFile::RemoveMapPrefixIf("m10_a", "m1"), "m10_a");
}

// A failed load still returns a map with what was read, and the complete flag is what tells the
// caller that it is partial. Saving such a map without looking at the flag would lose the rest of
// the file. An empty optional is returned for a document without a root element.
TEST(MapFile, FailuresOfALoadAreReportedAndKeepWhatWasRead) {
    MapProject project;
    // A bad number in the third element: the first two stay, the load is partial.
    project.dir.Write("mapconfig/bad.xml",
                      "<MapInfo id=\"bad\"><Point id=\"bad_a\" pos=\"1,2,3\"/><Region id=\"bad_r\"/>"
                      "<Point id=\"bad_b\" pos=\"1,x,3\"/></MapInfo>");
    engine::LogCapture log;
    bool complete = true;
    std::optional<MapData> map = MapFile::LoadMapXml(project.MapPath("bad"), &complete);
    ASSERT_TRUE(map);
    EXPECT_FALSE(complete);
    // bad_b has three parts, one of which is not a number. Unlike "1,2", which merely gives an
    // empty value, this stops the load at that element.
    EXPECT_EQ(map->points.size(), 1u);
    EXPECT_EQ(map->regions.size(), 1u);
    const auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "MapFile.LoadMapXml fail to load and parse " + project.MapPath("bad"));

    // A number as the map id fails the load; a missing path coordinate too.
    for (const char* text : {"<MapInfo id=\"12\"><Point id=\"a\"/></MapInfo>",
                             "<MapInfo id=\"m\"><Path id=\"m_r\"><P x=\"1\" y=\"2\"/></Path></MapInfo>",
                             "<MapInfo id=\"m\"><Point></MapInfo>"}) {
        project.dir.Write("mapconfig/t.xml", text);
        complete = true;
        map = MapFile::LoadMapXml(project.MapPath("t"), &complete);
        ASSERT_TRUE(map) << text;
        EXPECT_FALSE(complete) << text;
        EXPECT_TRUE(map->points.empty()) << text;
    }

    // No root element, or no file at all.
    project.dir.Write("mapconfig/empty.xml", "<?xml version=\"1.0\"?><!-- nothing -->");
    log.Clear();
    EXPECT_FALSE(MapFile::LoadMapXml(project.MapPath("empty")));
    EXPECT_TRUE(log.Contains("MapFile.LoadMapXml can not find map root in file " + project.MapPath("empty")));
    // A file that cannot be opened gives an empty map marked as incomplete, unlike the file
    // without a root, which gives no map.
    map = MapFile::LoadMapXml(project.MapPath("missing"), &complete);
    ASSERT_TRUE(map);
    EXPECT_FALSE(complete);
}

// An entity declared in the document stays as literal text, so "dtd_&big;" loses its prefix and
// becomes "&big;". The predefined entities such as &lt; are still decoded, and the declaration
// does not make the load fail.
TEST(MapFile, ADocumentTypeEntityIsNeverExpanded) {
    MapProject project;
    project.dir.Write("mapconfig/dtd.xml",
                      "<?xml version=\"1.0\"?>\n<!DOCTYPE MapInfo [<!ENTITY big \"EXPANDED\">]>\n"
                      "<MapInfo id=\"dtd\"><Point id=\"dtd_&big;\" note=\"&lt;&amp;\"/></MapInfo>");
    bool complete = false;
    std::optional<MapData> map = MapFile::LoadMapXml(project.MapPath("dtd"), &complete);
    ASSERT_TRUE(map);
    EXPECT_TRUE(complete);
    ASSERT_EQ(map->points.size(), 1u);
    EXPECT_EQ(Text(map->points[0].GetProperty("id")), "&big;");
    EXPECT_EQ(Text(map->points[0].GetProperty("note")), "<&");
}

// The map id becomes the file name, so separators, a drive colon, wildcards, ".." and an empty id
// are refused with an exception before a file is made.
TEST(MapFile, UnsafeMapNamesAndMissingFoldersAreRefused) {
    MapProject project;
    for (const char* name : {"../x", "a/b", "a\\b", "", "..", "c:x", "a?b"}) {
        MapData map;
        map.SetProperty("id", std::string(name));
        try {
            MapFile::SaveMapXml(map, false);
            ADD_FAILURE() << name;
        } catch (const MapEditor::MapFileError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be a file name"), std::string::npos) << name;
        }
    }
    // From the mapconfig folder, "../x" would have led to x.xml right under the root, so this is
    // where a wrongly accepted name would show up.
    EXPECT_FALSE(std::filesystem::exists(project.dir.root / "x.xml"));
    // A numeric id is refused as well, since the file name needs a string.
    MapData number;
    number.SetProperty("id", 3.0f);
    EXPECT_THROW(MapFile::SaveMapXml(number, false), std::runtime_error);
    EXPECT_THROW(MapFile::SaveMapXml(SampleMap(), (project.dir.root / "nofolder/m1.xml").string(), false),
                 MapEditor::MapFileError);
    EXPECT_FALSE(std::filesystem::exists(project.dir.root / "nofolder"));
}

// A save replaces the rows of its own map and keeps those of others. Here m1_old disappears, the
// blank line is dropped, the two header rows stay on top and the rest is sorted by map name and
// id. Capitals come before small letters, so m1_G precedes m1_c1. The group, its child and the
// region are listed like plain points.
TEST(UniquePointList, MergesWithOtherMapsSortedInGbk) {
    MapProject project;
    project.WriteCsv("中文,标识符\r\nmapname,id\r\nm2,m2_z\r\nm1,m1_old\r\n\r\nm0,m0_a\r\n");
    engine::LogCapture log;
    MapFile::SaveMapCsv(SampleMap(), true);
    const std::string file = project.dir.Read("config/map/mapuniquepoint.csv");
    EXPECT_EQ(file.substr(0, 4), "\xD6\xD0\xCE\xC4");  // "中文" in GBK
    EXPECT_EQ(engine::GbkToUtf8(file),
              "中文,标识符\r\nmapname,id\r\nm0,m0_a\r\nm1,m1_G\r\nm1,m1_c1\r\nm1,m1_g1\r\nm1,m1_m1\r\n"
              "m1,m1_p1\r\nm2,m2_z\r\n");
    EXPECT_TRUE(log.Contains("成功保存:"));

    // An empty map removes its rows.
    MapData empty;
    empty.SetProperty("id", std::string("m1"));
    MapFile::SaveMapCsv(empty, false);
    EXPECT_EQ(engine::GbkToUtf8(project.dir.Read("config/map/mapuniquepoint.csv")), "中文,标识符\r\nmapname,id\r\nm0,m0_a\r\nm2,m2_z\r\n");
}

// The list may have been saved by other programs with LF, CR LF or a mixture, and with or without
// a final break. Whichever it was, the result has CR LF throughout, both m0 rows are kept, and the
// id containing a comma is still quoted.
TEST(UniquePointList, OtherMapsRowsSurviveWhateverLineEndsTheListWasSavedWith) {
    struct Case {
        const char* name;
        const char* list;
    };
    for (const Case& c : {
             Case{"LF", "中文,标识符\nmapname,id\nm0,m0_a\nm1,m1_old\nm0,\"m0_b,c\"\n"},
             Case{"CR LF", "中文,标识符\r\nmapname,id\r\nm0,m0_a\r\nm1,m1_old\r\nm0,\"m0_b,c\"\r\n"},
             Case{"no last break", "中文,标识符\nmapname,id\r\nm0,m0_a\nm1,m1_old\r\nm0,\"m0_b,c\""},
         }) {
        SCOPED_TRACE(c.name);
        MapProject project;
        project.WriteCsv(c.list);
        MapData map;
        map.SetProperty("id", std::string("m1"));
        map.points.push_back(Point("p", {0, 0, 0}, 0));
        engine::LogCapture log;
        MapFile::SaveMapCsv(map, true);
        EXPECT_TRUE(log.Contains("成功保存:"));
        EXPECT_EQ(engine::GbkToUtf8(project.dir.Read("config/map/mapuniquepoint.csv")),
                  "中文,标识符\r\nmapname,id\r\nm0,m0_a\r\nm0,\"m0_b,c\"\r\nm1,m1_p\r\n");
    }
}

// Ids with a comma or a line break must be quoted to stay within one field, so the file is checked
// by parsing it and not by its text. An id that GBK cannot express makes the save fail as a whole.
TEST(UniquePointList, OddIdsAreQuotedAndUnencodableIdsFail) {
    MapProject project;
    project.WriteCsv("中文,标识符\r\nmapname,id\r\n");
    MapData map;
    map.SetProperty("id", std::string("m1"));
    map.points.push_back(Point("a,b", {0, 0, 0}, 0));
    map.points.push_back(Point("line\nbreak", {0, 0, 0}, 0));
    MapFile::SaveMapCsv(map, false);
    std::istringstream text(engine::GbkToUtf8(project.dir.Read("config/map/mapuniquepoint.csv")));
    const Config::CSV::Rows rows = Config::CSV::Parse(text);
    // Two header rows and two ids. The line break inside quotes must not split the last row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (Config::CSV::Row{"m1", "m1_a,b"}));
    EXPECT_EQ(rows[3], (Config::CSV::Row{"m1", "m1_line\nbreak"}));
    // A second save keeps them as rows of this map and replaces them.
    MapFile::SaveMapCsv(map, false);
    std::istringstream text2(engine::GbkToUtf8(project.dir.Read("config/map/mapuniquepoint.csv")));
    EXPECT_EQ(Config::CSV::Parse(text2).size(), 4u);

    const std::string before = project.dir.Read("config/map/mapuniquepoint.csv");
    // The four bytes are a character outside GBK. The error has to name the id, so that a user can
    // find the point, and the list on disk must keep its old content.
    map.points.push_back(Point("smile\xF0\x9F\x98\x80", {0, 0, 0}, 0));
    try {
        MapFile::SaveMapCsv(map, false);
        ADD_FAILURE();
    } catch (const MapEditor::MapFileError& e) {
        EXPECT_NE(std::string(e.what()).find("m1_smile"), std::string::npos) << e.what();
    }
    EXPECT_EQ(project.dir.Read("config/map/mapuniquepoint.csv"), before);

    std::filesystem::remove(project.CsvPath());
    try {
        // Even when the output goes to another path, the existing rows are read from the project's
        // own list. With that list missing the save fails, names it in the error and does not
        // create the other file.
        MapFile::SaveMapCsv(SampleMap(), (project.dir.root / "other.csv").string(), false);
        ADD_FAILURE();
    } catch (const MapEditor::MapFileError& e) {
        EXPECT_NE(std::string(e.what()).find(project.CsvPath()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(project.dir.root / "other.csv"));
}

// GenerateUniqueId looks through the whole subtree and returns the first free number, while
// FindMaxNumPostfix returns the largest one in use. The steps build on each other: b gains objects
// between the calls, so their order matters.
TEST(MapEditorUtils, UniqueIdsAndLargestSuffix) {
    engine::World world;
    auto child = [&](engine::GameObject* parent, const char* name) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    };
    engine::GameObject* a = world.CreateGameObject("a");
    child(a, "pt0");
    child(a, "pt1");
    EXPECT_EQ(MapEditor::MapEditorUtils::GenerateUniqueId(a->transform(), "pt", false), "pt2");
    engine::GameObject* b = world.CreateGameObject("b");
    engine::GameObject* inner = child(b, "pt1");
    // b holds pt1 but no pt0, so the gap is filled instead of counting on to pt2.
    EXPECT_EQ(MapEditor::MapEditorUtils::GenerateUniqueId(b->transform(), "pt", false), "pt0");
    // Grandchildren count too, and a second-level start goes one up.
    child(inner, "pt0");
    EXPECT_EQ(MapEditor::MapEditorUtils::GenerateUniqueId(b->transform(), "pt", false), "pt2");
    // With true the search begins at the parent of inner, which is b. It therefore sees both pt1
    // and pt0 and gives pt2.
    EXPECT_EQ(MapEditor::MapEditorUtils::GenerateUniqueId(inner->transform(), "pt", true), "pt2");
    engine::LogCapture log;
    // b now has a pt0 as a child and another as a grandchild. The duplicate is logged with its
    // path, and the result is still pt2.
    child(b, "pt0");
    EXPECT_EQ(MapEditor::MapEditorUtils::GenerateUniqueId(b->transform(), "pt", false), "pt2");
    EXPECT_TRUE(log.Contains("Find Duplicated Key:      b/pt0"));

    engine::GameObject* c = world.CreateGameObject("c");
    for (const char* name : {"pt3", "pt10", "ptx", "pt-4", "qt50"})
        child(c, name);
    // Numbers are compared by value, so 10 beats 3 although "3" sorts later as text. "ptx" has no
    // number, "pt-4" does not raise the result, and "qt50" has another prefix.
    EXPECT_EQ(MapEditor::MapEditorUtils::FindMaxNumPostfix(c->transform(), "pt"), 10);
    // 0 is also the result when no name matches, so it does not prove that an object numbered 0
    // exists.
    EXPECT_EQ(MapEditor::MapEditorUtils::FindMaxNumPostfix(a->transform(), "zz"), 0);
}

// Both calls replace {0} with the value in bold yellow and wrap the whole line in the colour of
// its kind. Other tests match these tags literally, so a change of markup affects them too.
TEST(MapEditorLogger, ColoursTheMessageAndItsValues) {
    engine::LogCapture log;
    MapEditor::MapEditorLogger::Log("成功保存:{0}", {"P"});
    EXPECT_EQ(log.Texts().back(), "<color=lightblue>成功保存:<b><color=yellow>P</color></b></color>");
    MapEditor::MapEditorLogger::LogError("bad {0}", {"x"});
    EXPECT_EQ(log.Texts().back(), "<b><color=red>bad <b><color=yellow>x</color></b></color></b>");
}
