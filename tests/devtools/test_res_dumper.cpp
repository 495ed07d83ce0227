// The object census: grouping by type and printed form, the report's
// lines, the top-ten cut and the split between scene objects and the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devtools/census/ResDumper.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/MemoryStats.h"
#include "engine/log/Log.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectCensus.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

using ResUpdater::ResDumper;

// Sizes from the object's name: "<anything>@<bytes>", else 0.
class CensusTest : public ::testing::Test {
protected:
    // Installs predictable inputs for the census: sizes read from object names, and three
    // different memory figures, so that a report which swapped two of them would not match.
    CensusTest() {
        engine::ObjectCensus::SetSizeEstimator([](const engine::Object& o) -> std::optional<std::int64_t> {
            // The last '@' counts, so "t12@12" has size 12. What follows it must begin with a
            // number, because std::stoll throws otherwise.
            const auto at = o.name().rfind('@');
            if (at == std::string::npos) return 0;
            return std::stoll(o.name().substr(at + 1));
        });
        engine::MemoryStats::Set(engine::MemoryFigure::ManagedUsed, 11);
        engine::MemoryStats::Set(engine::MemoryFigure::ManagedHeap, 22);
        engine::MemoryStats::Set(engine::MemoryFigure::UsedHeap, 33);
    }
    ~CensusTest() override {
        // The estimator is static, and some tests install one that captures their locals by
        // reference. Replacing it here keeps a later test from calling into variables that no
        // longer exist.
        engine::ObjectCensus::SetSizeEstimator({});
        engine::MemoryStats::ClearAll();
    }
    // Splits a report into lines without their line feeds. Only text that ends in a line feed is
    // collected, and start finishes just past the last one: "a\nb\n" gives two lines and start 4,
    // the full size. Unterminated text at the end makes the check fail instead of being dropped
    // unnoticed. An empty report gives no lines and passes.
    std::vector<std::string> Lines(const std::string& report) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t nl = report.find('\n'); nl != std::string::npos; nl = report.find('\n', start)) {
            out.push_back(report.substr(start, nl - start));
            start = nl + 1;
        }
        EXPECT_EQ(start, report.size()) << "every line ends with a line feed";
        return out;
    }
};

TEST_F(CensusTest, TextsOfAHundredUnitsStayWholeAndLongerOnesAreCut) {
    const std::string suffix = " (engine.Texture2D)";  // 19 units
    // The names are 81 and 82 characters long, so with the 19 of the suffix the full texts have
    // 100 and 101, one on each side of the limit.
    engine::Texture2D exact(std::string(100 - suffix.size(), 'n'), 1, 1);
    engine::Texture2D longer(std::string(101 - suffix.size(), 'n'), 1, 1);
    EXPECT_EQ(ResDumper::ObjectText(exact), exact.name() + suffix);
    EXPECT_EQ(ResDumper::ObjectText(longer).size(), 100u);
    EXPECT_EQ(ResDumper::ObjectText(longer), (longer.name() + suffix).substr(0, 100));
    // A character outside the basic plane is never split.
    engine::Texture2D wide(std::string(99, 'n') + "\xF0\x9F\x98\x80", 1, 1);
    // In UTF-16 this character is a pair of units, here the 100th and 101st. A plain cut after 100
    // would keep half of the pair, so the text ends one unit early, at 99.
    EXPECT_EQ(ResDumper::ObjectText(wide), std::string(99, 'n'));
}

TEST_F(CensusTest, ObjectsThatPrintAlikeShareOneTextWithTheirSizesInOrder) {
    // Two textures of one name and type: the estimator gives them 1024 and 2048.
    engine::Texture2D a("grass", 1, 1), b("grass", 1, 1);
    std::int64_t next = 1024;
    // Each call hands out double the previous size, so the expected figures depend on the number
    // and order of calls: Feed has to ask for the size exactly once per object.
    engine::ObjectCensus::SetSizeEstimator([&](const engine::Object&) -> std::optional<std::int64_t> {
        const std::int64_t z = next;
        next *= 2;
        return z;
    });
    ResDumper::AllInfo info;
    // The second argument says how many times the object was met.
    info.Feed(a, 1);
    info.Feed(b, 1);
    ASSERT_EQ(info.type2infos.size(), 1u);
    const auto& type = info.type2infos[0];
    EXPECT_EQ(type.type, "engine.Texture2D");
    ASSERT_EQ(type.obj2infos.size(), 1u);
    const auto& same = type.obj2infos[0];
    EXPECT_EQ(same.objstr, "grass (engine.Texture2D)");
    EXPECT_EQ(same.objCount, 2);
    EXPECT_EQ(same.objidCount, 2);
    EXPECT_EQ(same.sumSize, 3072);
    // The pairs are a size and the number of objects with that size, in the order in which the
    // sizes were first fed.
    EXPECT_EQ(same.size2Count, (std::vector<std::pair<std::int64_t, int>>{{1024, 1}, {2048, 1}}));
    EXPECT_EQ(info.sumSize, 3072);
    // An object met several times counts with its count and once as an id.
    info.Feed(a, 3);
    // The third call gets size 4096 and a count of 3, so the count goes from 2 to 5 and the sum
    // grows by 12288 to 15360. The id count rises by one per Feed, even though a was fed before:
    // it does not recognise an object it has already seen.
    EXPECT_EQ(info.type2infos[0].obj2infos[0].objCount, 5);
    EXPECT_EQ(info.type2infos[0].obj2infos[0].objidCount, 3);
    EXPECT_EQ(info.type2infos[0].obj2infos[0].sumSize, 3072 + 3 * 4096);
}

TEST_F(CensusTest, TheReportListsSceneObjectsThenTheRestWithTheirExactLines) {
    engine::World world;
    world.CreateGameObject("hero@100");
    engine::Texture2D sky1("sky", 1, 1), sky2("sky", 1, 1);
    // Both textures carry the same name, so only their addresses can tell them apart. The hero's
    // transform is matched by name, which gives it 100 as well and makes the scene total 200.
    engine::ObjectCensus::SetSizeEstimator([&](const engine::Object& o) -> std::optional<std::int64_t> {
        if (&o == &sky1) return 1024;
        if (&o == &sky2) return 2048;
        return o.name() == "hero@100" ? 100 : 0;
    });
    const std::vector<std::string> lines = Lines(ResDumper::TakeReport());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "====================== start Dump 0 managedUsedSize=11, managedHeapSize=22, usedHeapSize=33");
    // The object and its transform, which prints with the object's name.
    EXPECT_EQ(lines[1], "====== all objects sumSize=200, objCount=2");
    // Zero doubles as "not found". The section header cannot come before index 2, since the start
    // line and the scene header precede it, so the ASSERT below catches both a missing header and
    // a scene section without entries.
    std::size_t resources = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("====== all resources", 0) == 0) resources = i;
    ASSERT_GT(resources, 2u);
    const std::vector<std::string> scene(lines.begin() + 2,
                                         lines.begin() + static_cast<std::ptrdiff_t>(resources));
    // The game object and its transform tie at 100, so the test searches for the line instead of
    // relying on the order of the two types.
    EXPECT_NE(std::find(scene.begin(), scene.end(), "type==engine.GameObject\tsumSize=100\tobjCount=1"),
              scene.end());
    EXPECT_NE(
        std::find(
            scene.begin(), scene.end(),
            "    obj=hero@100 (engine.GameObject)\tsumSize=100\tobjCount=1\tobjidCount=1\tsize2Count=100=1,"),
        scene.end());
    // Here a fixed position works: the textures total 3072 and the estimator gives everything else
    // in this section 0, so they come first.
    EXPECT_EQ(lines[resources + 1], "type==engine.Texture2D\tsumSize=3072\tobjCount=2");
    EXPECT_EQ(
        lines[resources + 2],
        "    obj=sky (engine.Texture2D)\tsumSize=3072\tobjCount=2\tobjidCount=2\tsize2Count=1024=1,2048=1,");
    EXPECT_EQ(lines.back(), "====================== end Dump");
    // Objects of the scene are counted with the scene objects only.
    for (std::size_t i = resources; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("hero@100"), std::string::npos) << lines[i];
    // TakeReport also keeps its figures. Latest gives them back as data, with the scene objects
    // counted apart from the rest.
    ASSERT_TRUE(ResDumper::Latest().has_value());
    EXPECT_EQ(ResDumper::Latest()->objectsInfo.objCount, 2);
}

// Nine types without members of their own. They exist only to be distinct types for the grouping,
// and the inherited constructor lets them be made from a name like any other object.
struct Kind1 : engine::Object {
    using Object::Object;
};
struct Kind2 : engine::Object {
    using Object::Object;
};
struct Kind3 : engine::Object {
    using Object::Object;
};
struct Kind4 : engine::Object {
    using Object::Object;
};
struct Kind5 : engine::Object {
    using Object::Object;
};
struct Kind6 : engine::Object {
    using Object::Object;
};
struct Kind7 : engine::Object {
    using Object::Object;
};
struct Kind8 : engine::Object {
    using Object::Object;
};
struct Kind9 : engine::Object {
    using Object::Object;
};

TEST_F(CensusTest, OnlyTheTenLargestTypesAndTextsAreListed) {
    // Owns the objects for the whole test, since the census has to find them alive when each
    // report is taken.
    std::vector<std::unique_ptr<engine::Object>> objects;
    for (int i = 1; i <= 12; ++i)  // twelve texts of one type, sizes 1 to 12 (78 in all)
        objects.push_back(
            std::make_unique<engine::Texture2D>("t" + std::to_string(i) + "@" + std::to_string(i), 1, 1));
    // A second type in the same section. Its text lines look like those of the textures, so the
    // loop below must track which type line it passed last.
    objects.push_back(std::make_unique<engine::RenderTexture>("rt@5000", 1, 1));
    std::vector<std::string> textureLines;
    bool inTextures = false;
    for (const std::string& l : Lines(ResDumper::TakeReport())) {
        if (l.rfind("type==", 0) == 0)
            inTextures = l.rfind("type==engine.Texture2D", 0) == 0;
        else if (inTextures && l.rfind("    obj=", 0) == 0)
            textureLines.push_back(l);
    }
    // Twelve texts exist, so the two smallest, t1 and t2, are left out and t3 closes the list.
    ASSERT_EQ(textureLines.size(), 10u);
    EXPECT_EQ(textureLines.front().rfind("    obj=t12@12 ", 0), 0u);  // largest first
    EXPECT_EQ(textureLines.back().rfind("    obj=t3@3 ", 0), 0u);

    // Nine more types, each larger than all the textures: eleven in all.
    objects.push_back(std::make_unique<Kind1>("k@1000"));
    objects.push_back(std::make_unique<Kind2>("k@1000"));
    objects.push_back(std::make_unique<Kind3>("k@1000"));
    objects.push_back(std::make_unique<Kind4>("k@1000"));
    objects.push_back(std::make_unique<Kind5>("k@1000"));
    objects.push_back(std::make_unique<Kind6>("k@1000"));
    objects.push_back(std::make_unique<Kind7>("k@1000"));
    objects.push_back(std::make_unique<Kind8>("k@1000"));
    objects.push_back(std::make_unique<Kind9>("k@1000"));
    int types = 0;
    bool sawTextures = false, sawTargets = false;
    for (const std::string& l : Lines(ResDumper::TakeReport())) {
        // Only type lines matter in this pass. The test creates no world, so the ten it counts
        // come from the resources section.
        if (l.rfind("type==", 0) != 0) continue;
        ++types;
        sawTextures = sawTextures || l.rfind("type==engine.Texture2D", 0) == 0;
        sawTargets = sawTargets || l.rfind("type==engine.RenderTexture", 0) == 0;
    }
    EXPECT_EQ(types, 10);
    EXPECT_TRUE(sawTargets);
    // The totals are 5000 for the render texture, 1000 for each of the nine kinds and 78 for the
    // textures, so the cut to ten drops the textures.
    EXPECT_FALSE(sawTextures);  // the smallest total of the eleven
}

TEST_F(CensusTest, ScriptsDumpTheCensusAsOneInformationMessage) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    // Capturing starts after the registrations, so only messages from the script's own run are
    // counted.
    engine::LogCapture log;
    // Dump is called on the class without an instance. Creating an instance afterwards must add no
    // message, or the count of one below would fail.
    ASSERT_TRUE(lua.Run("ResUpdater.ResDumper.Dump() d = ResUpdater.ResDumper()"));
    const auto infos = log.Texts(engine::LogType::Log);
    // The report has many lines but arrives as a single entry, which then has to hold both its
    // start and its end marker.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].rfind("====================== start Dump ", 0), 0u);
    EXPECT_NE(infos[0].find("====================== end Dump\n"), std::string::npos);
}

}  // namespace
