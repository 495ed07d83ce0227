// The table dispatcher over the tables of the schema.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/TableRoutes.h"
#include "config/chat/DataBulletinfo.h"
#include "config/common/DataAssets.h"
#include "config/common/DataConfig.h"
#include "config/common/DataEffectres.h"
#include "config/common/DataFightattrs.h"
#include "config/common/DataSystemplainnote.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::CSVProcessor;
using tabletest::Bytes;
using tabletest::StreamOver;
using Strings = std::vector<std::string>;

// The dispatcher's full list: every table name it knows, and the tables of
// its resolve pass in their order.
const Strings kAllTables = {
    "asset.assets", "asset.effectres", "buff.addattackbytype", "buff.adddamagepercentbytype", "buff.buff",
    "buff.buffclass", "buff.bufflogickey", "buff.bufflogictype", "buff.effectdamagetype", "buff.sceneeffect",
    "buff.target", "buff.targettype", "buff.targetzonetype", "buff.triggeractiontype", "buff.triggerconditions",
    "buff.triggerconditiontype", "buff.triggerevt", "chat.bulletinfo", "common.config", "common.fightattrs",
    "equip.equipattr", "equip.equiptype", "fashioncloth.fashioncloth", "fight.attackdistype", "fight.behittype",
    "fight.belongtype", "fight.damageboardtype", "guildescort.escortpathwhole", "guildescort.escortpoint",
    "guildescort.walkpath", "map.copyscene", "map.copyscenedrop", "map.mapuniquepoint", "map.teleport",
    "map.worldmap", "model.charmodel", "model.mixedmodel", "model.part", "model.parttype", "notify.systemplainnote",
    "npc.monster", "npc.npc", "npc.npcinitialcombatattr", "npc.npctype", "pet.petappearance",
    "player.behaviormutex", "profession.profession", "profession.professionskeleton", "profession.professionskill",
    "profession.qinggongsfxsound", "ride.onrideoffset", "ride.ride", "setting.cameraview",
    "setting.createroleexterior", "skill.comboskill", "skill.curve", "skill.skill", "skill.skilllevel",
    "skill.skilllogictype"};
// A subset of kAllTables in the same relative order. A table such as "chat.bulletinfo" is in the
// full list but has no place here, as it takes no part in the resolve pass.
const Strings kResolveOrder = {
    "asset.effectres", "buff.buff", "buff.target", "buff.triggerconditions", "equip.equipattr", "equip.equiptype",
    "fashioncloth.fashioncloth", "guildescort.escortpathwhole", "guildescort.escortpoint", "guildescort.walkpath",
    "map.copyscene", "map.teleport", "map.worldmap", "model.charmodel", "model.mixedmodel", "model.part",
    "model.parttype", "npc.monster", "npc.npc", "pet.petappearance", "profession.profession",
    "profession.professionskeleton", "profession.professionskill", "profession.qinggongsfxsound", "ride.ride",
    "setting.createroleexterior", "skill.comboskill", "skill.skill", "skill.skilllevel"};

// What one Process call added to the static collector.
struct Added {
    Strings errors;    // Errors, as texts.
    Strings warnings;  // Warnings, as texts.
};

Added Process(std::vector<Bytes> segments) {
    // The collector is static and keeps the problems of earlier loads, so its sizes are noted
    // first and just the tail added by this call is returned. If Process throws, nothing is
    // returned, and a test of failures has to call CSVProcessor itself.
    const std::size_t e = CSVProcessor::Errors.Errors.size(), w = CSVProcessor::Errors.Warns.size();
    auto stream = StreamOver(std::move(segments));
    CSVProcessor::Process(*stream);
    Added out;
    for (std::size_t i = e; i < CSVProcessor::Errors.Errors.size(); ++i)
        out.errors.push_back(CSVProcessor::Errors.Errors[i].ToString());
    for (std::size_t i = w; i < CSVProcessor::Errors.Warns.size(); ++i)
        out.warnings.push_back(CSVProcessor::Errors.Warns[i].ToString());
    return out;
}

// Every table of the schema, each in its own piece of stream, in schema
// order and without any load problem: the synthesised valid pack.
std::vector<Bytes> AllTables() {
    const auto pack = Config::Fixtures::SynthPack::Make({&Config::Fixtures::TableModels()});
    std::vector<Bytes> out;
    for (const auto& t : pack.tables)
        out.push_back(pack.TableBytes(t));
    return out;
}

// The index is taken from a pack made here but used on the result of AllTables(), which makes its
// own. That works as long as Make lists the tables in the same order each time.
std::size_t TableAt(const std::string& name) {
    const auto pack = Config::Fixtures::SynthPack::Make({&Config::Fixtures::TableModels()});
    for (std::size_t i = 0; i < pack.tables.size(); ++i)
        if (name == pack.tables[i].model->name) return i;
    throw std::out_of_range(name);
}

// Puts several tables into one segment. They need no separator, since each table carries its own
// name and row count.
Bytes Join(std::vector<Bytes>::const_iterator begin, std::vector<Bytes>::const_iterator end) {
    Bytes out;
    for (auto p = begin; p != end; ++p)
        out.insert(out.end(), p->begin(), p->end());
    return out;
}

Bytes Join(const std::vector<Bytes>& pieces) { return Join(pieces.begin(), pieces.end()); }

// Every table's rows as texts, in route order.
Strings TableTexts() {
    // A table is represented by its row count. Two probes follow: a resolved link of the first
    // effectres row and a named config row. Both are dereferenced without a check, so this may be
    // called only after a load that filled and resolved those tables. The config row stays last,
    // as a test reads it with back().
    Strings out;
    for (const auto& r : Config::TableRoutes())
        out.push_back(std::string(r.name) + " " + std::to_string(r.rowCount()));
    out.push_back(EffectorCfg::Asset::DataEffectres::All().at(0)->RefAssetpath->ToString());
    out.push_back(EffectorCfg::Common::DataConfig::DAMAGE_RECORD_NUM()->ToString());
    return out;
}

class Dispatcher : public ::testing::Test {
protected:
    // The tables are static, so rows and named rows of one test would otherwise be found by the
    // next.
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
};

TEST_F(Dispatcher, KnowsTheTablesOfTheSchemaInListOrder) {
    EXPECT_EQ(CSVProcessor::ExpectedNames(), kAllTables);
    EXPECT_EQ(CSVProcessor::ResolveOrder(), kResolveOrder);
    EXPECT_EQ(CSVProcessor::ExpectedNames().size(), 59u);
    EXPECT_EQ(CSVProcessor::ResolveOrder().size(), 29u);
}

TEST_F(Dispatcher, AnEmptyStreamReportsEveryTableMissing) {
    // The braces give one segment of no bytes, not an empty list of segments. Each missing table
    // leaves one warning, in list order, with the three fields after its name empty.
    const Added added = Process({{}});
    Strings expected;
    for (const std::string& name : kAllTables)
        expected.push_back("ConfigNull, " + name + ", , , ");
    EXPECT_EQ(added.warnings, expected);
    EXPECT_TRUE(added.errors.empty());  // nothing to resolve against, nothing reported
    EXPECT_FALSE(EffectorCfg::Common::DataConfig::Loaded());
}

TEST_F(Dispatcher, TablesComeInAnyOrderAndOverAnySegments) {
    const Added inOrder = Process({Join(AllTables())});
    EXPECT_TRUE(inOrder.errors.empty()) << inOrder.errors.front();
    EXPECT_TRUE(inOrder.warnings.empty()) << inOrder.warnings.front();
    const Strings texts = TableTexts();
    EXPECT_EQ(texts.back().rfind("(DAMAGE_RECORD_NUM,", 0), 0u);

    Config::ResetAllTables();
    // Whichever of asset.assets and asset.effectres comes first in the pack, one of the two runs
    // reads effectres before the assets it points to. Equal texts from TableTexts() therefore show
    // that links are made after all tables are read.
    std::vector<Bytes> reversed = AllTables();
    std::reverse(reversed.begin(), reversed.end());
    const auto at = [&](std::size_t i) { return reversed.cbegin() + static_cast<std::ptrdiff_t>(i); };
    // Tables 0 and 1 share a segment, table 2 has its own, and the rest fill the third, so segment
    // borders fall between tables and not inside one.
    const std::vector<Bytes> segments = {Join(at(0), at(2)), reversed[2], Join(at(3), reversed.cend())};
    const Added backwards = Process(segments);
    EXPECT_TRUE(backwards.errors.empty());
    EXPECT_TRUE(backwards.warnings.empty());
    EXPECT_EQ(TableTexts(), texts);
}

TEST_F(Dispatcher, ATableTwiceIsReadTwice) {
    std::vector<Bytes> tables = AllTables();
    // The second reading goes right after the first and holds the single row (99,test3). The name
    // test3 is already bound by then, which gives the EnumDup error.
    tables.insert(tables.begin() + static_cast<std::ptrdiff_t>(TableAt("notify.systemplainnote")) + 1,
                  StreamWriter().Table("notify.systemplainnote", 1).Int32(99).String("test3").Take());
    const Added added = Process({Join(tables)});
    EXPECT_TRUE(added.warnings.empty());
    ASSERT_FALSE(added.errors.empty());
    EXPECT_EQ(added.errors.front(), "EnumDup, notify.systemplainnote, (99,test3), , ");
    // The trigger actions that named rows of the first reading now miss them.
    for (std::size_t i = 1; i < added.errors.size(); ++i)
        EXPECT_EQ(added.errors[i].rfind("RefNull, SystemPlainNote, ", 0), 0u) << added.errors[i];
    using EffectorCfg::Notify::DataSystemplainnote;
    // The second reading replaces the rows and does not add to them, while Test3 moves to the new
    // row.
    EXPECT_EQ(DataSystemplainnote::All().size(), 1u);
    EXPECT_EQ(DataSystemplainnote::Test3()->Id, 99);
    // Kept from the first reading, though no longer in the table.
    ASSERT_NE(DataSystemplainnote::Test4(), nullptr);
    // The row of the first reading has to stay readable through Test4, although a lookup by its Id
    // no longer finds it.
    EXPECT_EQ(DataSystemplainnote::Test4()->Ename, "test4");
    EXPECT_EQ(DataSystemplainnote::Get(DataSystemplainnote::Test4()->Id), nullptr);
}

TEST_F(Dispatcher, ProblemsOfEveryLoadAccumulate) {
    const std::size_t before = CSVProcessor::Errors.Warns.size();
    Process({{}});
    Process({{}});
    // With 59 tables missing each time, two empty loads add 118 warnings.
    EXPECT_EQ(CSVProcessor::Errors.Warns.size(), before + 2 * CSVProcessor::ExpectedNames().size());
}

TEST_F(Dispatcher, AnUnknownNameIsReportedOnceAndItsSegmentPassedOver) {
    // "map.nothing" is followed by its rows and by a known table in the same
    // segment; both are passed over. The next segment reads on.
    const std::vector<Bytes> segments = {
        StreamWriter().Table("chat.bulletinfo", 1).Int32(1).Table("map.nothing", 2).Int32(5).String("x")
            .Table("common.fightattrs", 1).Int32(3).Take(),
        StreamWriter().Table("Asset.Assets", 0).Take(),
        StreamWriter().Table("asset.assets", 1).String("p").Take()};
    const Added added = Process(segments);
    // Unknown names are reported while reading, so they come first and in stream order; the
    // missing tables follow in list order. "Asset.Assets" is unknown because names are compared
    // with their case. Two unknown and 57 missing tables make 59 warnings.
    Strings expected = {"ConfigDataAdd, map.nothing, , , ", "ConfigDataAdd, Asset.Assets, , , "};
    for (const std::string& name : CSVProcessor::ExpectedNames())
        if (name != "chat.bulletinfo" && name != "asset.assets") expected.push_back("ConfigNull, " + name + ", , , ");
    EXPECT_EQ(added.warnings, expected);
    // Guards the expected list itself: common.fightattrs was in the stream, but behind the unknown
    // table, so it has to count as missing.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "ConfigNull, common.fightattrs, , , "), expected.end());
    EXPECT_EQ(EffectorCfg::Chat::DataBulletinfo::All().size(), 1u);
    EXPECT_EQ(EffectorCfg::Asset::DataAssets::All().size(), 1u);
    EXPECT_FALSE(EffectorCfg::Common::DataFightattrs::Loaded());
}

TEST_F(Dispatcher, EveryTableIsResolvedWhetherOrNotItCame) {
    // No asset table comes, so the path "a/b" has no row to link to. The error gives the table,
    // the row, the column and the value that was not found. The other tables of the resolve pass
    // are empty and add no errors.
    const Added added = Process({StreamWriter().Table("asset.effectres", 1).Int32(7).String("a/b").Int32(-1).Take()});
    EXPECT_EQ(added.errors, Strings{"RefNull, asset.effectres, (7,a/b,-1), assetpath, a/b"});
    EXPECT_EQ(added.warnings.size(), CSVProcessor::ExpectedNames().size() - 1);
}

TEST_F(Dispatcher, ARowFailureEndsTheLoadBeforeTheLastPasses) {
    const std::size_t warns = CSVProcessor::Errors.Warns.size();
    // Both rows have the key 1. The second one throws, and the first stays in the table, since a
    // failed load is not rolled back.
    auto stream = StreamOver({StreamWriter().Table("chat.bulletinfo", 2).Int32(1).Int32(1).Take()});
    EXPECT_THROW(CSVProcessor::Process(*stream), Config::DuplicateKeyError);
    EXPECT_EQ(CSVProcessor::Errors.Warns.size(), warns);  // no ConfigNull pass
    EXPECT_EQ(EffectorCfg::Chat::DataBulletinfo::All().size(), 1u);
    // The table promises two rows, but the second ends after its name. The exception is caught by
    // hand because the table and segment it carries are checked, which EXPECT_THROW could not do.
    auto cut = StreamOver({StreamWriter().Table("common.config", 2).String("a").Single(1).String("b").Take()});
    try {
        CSVProcessor::Process(*cut);
        FAIL() << "no failure";
    } catch (const Config::EndOfStreamError& e) {
        EXPECT_EQ(e.table(), "common.config");
        EXPECT_EQ(e.segment(), "seg0");
    }
}

}  // namespace
