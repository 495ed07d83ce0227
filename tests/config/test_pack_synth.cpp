// The synthesised valid pack and its mutations: the pack of every table of
// the schema loads through LoadPackByDirectory and the dispatcher with no
// load problem and every reference set, and each mutation gives exactly the
// problems it predicts. The test-only tables of pattern.schema add the
// forms the product tables lack (families, maps, list references).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/TableRoutes.h"
#include "config/common/DataConfig.h"
#include "config/common/DataEffectres.h"
#include "config/common/DataSystemplainnote.h"
#include "config/equip/DataEquiptype.h"
#include "config/fashioncloth/DataFashioncloth.h"
#include "config/fight/DataBehittype.h"
#include "config/fight/DataBelongtype.h"
#include "config/fight/DataDamageboardtype.h"
#include "config/fixtures/PackMutation.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/PatternModels.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/CSVLoader.h"
#include "config/framework/TableStore.h"
#include "config/model/DataCharmodel.h"
#include "config/model/DataMixedmodel.h"
#include "config/model/DataParttype.h"
#include "config/npc/DataMonster.h"
#include "config/npc/DataNpc.h"
#include "config/npc/DataNpctype.h"
#include "config/pattern/DataHolder.h"
#include "config/pattern/DataNamed.h"
#include "config/pattern/DataNode.h"
#include "config/pattern/DataPair.h"
#include "config/pattern/DataShape.h"
#include "config/pattern/DataTint.h"
#include "config/pattern/DataTree.h"
#include "config/pattern/node/DataBranch.h"
#include "config/player/DataBehaviormutex.h"
#include "config/profession/DataProfession.h"
#include "config/profession/DataProfessionskeleton.h"
#include "config/ride/DataRide.h"
#include "config/scenes/DataCameraview.h"
#include "config/scenes/DataCopyscene.h"
#include "config/scenes/DataCopyscenedrop.h"
#include "config/scenes/DataEscortpath.h"
#include "config/scenes/DataEscortpathwhole.h"
#include "config/scenes/DataEscortpoint.h"
#include "config/scenes/DataMapuniquepoint.h"
#include "config/scenes/DataTeleport.h"
#include "config/scenes/DataWalkpath.h"
#include "config/scenes/DataWorldmap.h"
#include "config/setting/DataCreateroleexterior.h"
#include "engine/log/Log.h"
#include "tests/config/PackLoadSupport.h"
#include "tests/config/TableTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using Config::Fixtures::Mutation;
using Config::Fixtures::SynthPack;
using Config::Fixtures::SynthTable;
using EffectorCfg::CSVProcessor;
using tabletest::Texts;
using Strings = std::vector<std::string>;

using tabletest::Added;
using tabletest::Dispatch;
using tabletest::LoadByModels;
using tabletest::ResetEverything;
using tabletest::Since;

// Tables, their named rows and the problem log are static and outlive a test, so the fixture
// resets them on both sides. A test loads a pack and then reads the rows back through static calls
// such as `DataPair::All()`, which show whatever the last load left.
class PackSynth : public ::testing::Test {
protected:
    // The reset before guards against rows and problems left by other suites in the same process;
    // the one after keeps this suite's rows from reaching the next.
    void SetUp() override { ResetEverything(); }
    void TearDown() override { ResetEverything(); }
};

using tabletest::ExpectEveryNamedRowBound;
using tabletest::ExpectRowTexts;

// No slot of a list reference is empty.
template <class Rows>
bool AllSet(const Rows& rows) {
    // An empty list passes as well. Where a list has to have content, the caller also sums the
    // slots over the rows, as with `parts` and `listed` below.
    return std::none_of(rows.begin(), rows.end(), [](const auto* r) { return r == nullptr; });
}

// The character, model and fight tables of a clean load: rows as written,
// every name bound, every mandatory reference and list slot linked.
void ExpectCharacterTables(const SynthPack& pack) {
    using namespace EffectorCfg;
    // Reads the static tables, so `pack` must be the pack loaded last, with no reset since.
    ExpectRowTexts<Npc::DataNpc>(pack);
    ExpectRowTexts<Npc::DataMonster>(pack);
    ExpectRowTexts<Profession::DataProfession>(pack);
    ExpectRowTexts<Model::DataCharmodel>(pack);
    ExpectRowTexts<Model::DataParttype>(pack);
    ExpectRowTexts<Fashioncloth::DataFashioncloth>(pack);
    ExpectRowTexts<Fight::DataDamageboardtype>(pack);
    ExpectRowTexts<Player::DataBehaviormutex>(pack);
    ExpectEveryNamedRowBound<Npc::DataNpctype>();
    ExpectEveryNamedRowBound<Profession::DataProfession>();
    ExpectEveryNamedRowBound<Model::DataParttype>();
    ExpectEveryNamedRowBound<Equip::DataEquiptype>();
    ExpectEveryNamedRowBound<Fight::DataBehittype>();
    ExpectEveryNamedRowBound<Fight::DataBelongtype>();
    // One null pointer among the operands fails the check. The message then prints the row, which
    // tells where to look but not which of the references was null.
    for (const auto* r : Npc::DataNpc::All())
        EXPECT_TRUE(r->RefCharModelId && r->RefTalkcameraview) << r->ToString();
    for (const auto* r : Npc::DataMonster::All()) {
        EXPECT_TRUE(r->RefCharModelId && r->RefNpcType && r->RefAttackDisType && r->RefCombatAttr &&
                    r->RefBelongType)
            << r->ToString();
        // The list of references has to be as long as the list of ids it was resolved from: three
        // skill ids give three slots.
        EXPECT_EQ(r->RefSkillIDList.size(), r->SkillIDList->size());
    }
    for (const auto* r : Profession::DataProfession::All())
        EXPECT_TRUE(r->RefOperationIcon && r->RefProfessionskillicon && r->RefDefaultWeaponID &&
                    r->RefMaleCharModelId && r->RefQinggong_nv && AllSet(r->RefSuperExteriors) &&
                    AllSet(r->RefDefaultExteriors))
            << r->ToString();
    // `RefId` belongs to the key column itself: here the key of a row is at the same time a
    // reference to a row of another table.
    for (const auto* r : Profession::DataProfessionskeleton::All())
        EXPECT_TRUE(r->RefId && r->RefMaleSkeleton && r->RefFemaleskillshowSkeleton) << r->ToString();
    // `AllSet` is true for an empty list, so a pack whose part lists were all empty would pass the
    // loop. The sum over the rows shows that at least one slot was really looked at.
    std::size_t parts = 0;
    for (const auto* r : Model::DataCharmodel::All()) {
        EXPECT_TRUE(AllSet(r->RefPartList) && AllSet(r->RefDeadSoundList) && AllSet(r->RefHitSoundList))
            << r->ToString();
        parts += r->RefPartList.size();
    }
    EXPECT_GT(parts, 0u);
    for (const auto* r : Model::DataMixedmodel::All())
        EXPECT_TRUE(r->RefProfession && AllSet(r->RefFashions) && AllSet(r->RefEquips)) << r->ToString();
    // The same guard for the blacklists, through which this table refers to its own rows.
    std::size_t listed = 0;
    for (const auto* r : Fashioncloth::DataFashioncloth::All()) {
        EXPECT_TRUE(r->RefPart && r->RefIcon && AllSet(r->RefBlacklist) && AllSet(r->RefWhitelist))
            << r->ToString();
        listed += r->RefBlacklist.size();
    }
    EXPECT_GT(listed, 0u);
    for (const auto* r : Ride::DataRide::All())
        EXPECT_TRUE(r->RefIconPath && r->RefCharModelId) << r->ToString();
    for (const auto* r : Setting::DataCreateroleexterior::All())
        EXPECT_TRUE(r->RefManpath && r->RefWomanpath && AllSet(r->RefProfessions)) << r->ToString();
}

// Goes the long way round: the pack is written to a folder, read back by the directory loader and
// handed to the processor. The problem log is checked first, then row counts for every route, then
// row texts, bound names and references of chosen tables.
TEST_F(PackSynth, TheWholePackLoadsFromItsFolderWithoutAProblem) {
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    testsupport::TempDir dir;
    pack.Pack().WriteTo(dir.path());
    // The log only has to be compared with its own state before the load, so its sizes are noted
    // here and `Since` picks out what came after. With 5 errors before and 7 after, the last two
    // would be the load's.
    const std::size_t e = CSVProcessor::Errors.Errors.size(), w = CSVProcessor::Errors.Warns.size();
    // The processor is a static pointer, so it has to be set before the load starts. It goes back
    // to null straight after, so that no later code finds this test's processor still installed.
    Config::CSVLoader::Processor = &CSVProcessor::Process;
    Config::CSVLoader::LoadPackByDirectory(dir.path());
    Config::CSVLoader::Processor = nullptr;
    const Added added = Since(CSVProcessor::Errors, e, w);
    // `front()` on an empty list would be undefined, but the macro evaluates the streamed message
    // only when the check fails, and then there is a first error to print.
    EXPECT_TRUE(added.errors.empty()) << added.errors.front();
    EXPECT_TRUE(added.warnings.empty()) << added.warnings.front();

    // Every table of the schema, with the rows written.
    ASSERT_EQ(Config::TableRoutes().size(), pack.tables.size());
    // The counts were found equal above; looking up each route's name in the pack now ties the two
    // lists together by name as well.
    for (const Config::TableRoute& r : Config::TableRoutes()) {
        EXPECT_TRUE(r.loaded()) << r.name;
        EXPECT_EQ(r.rowCount(), pack.At(r.name).rows.size()) << r.name;
        // `model->rows` holds the named rows, so the strict comparison asks for at least one plain
        // row more. For a table without names it means that the table is not empty: 0 names need 1
        // row or more.
        EXPECT_GT(r.rowCount(), pack.At(r.name).model->rows.size())
            << r.name << ": plain rows besides the named";
    }
    ExpectRowTexts<EffectorCfg::Setting::DataCameraview>(pack);
    ExpectRowTexts<EffectorCfg::Map::DataMapuniquepoint>(pack);
    ExpectRowTexts<EffectorCfg::Map::DataWorldmap>(pack);
    ExpectRowTexts<EffectorCfg::Map::DataCopyscene>(pack);
    ExpectRowTexts<EffectorCfg::Map::DataCopyscenedrop>(pack);
    ExpectRowTexts<EffectorCfg::Map::DataTeleport>(pack);
    ExpectRowTexts<EffectorCfg::Guildescort::DataEscortpoint>(pack);
    ExpectRowTexts<EffectorCfg::Guildescort::DataEscortpathwhole>(pack);
    ExpectRowTexts<EffectorCfg::Guildescort::DataWalkpath>(pack);
    ExpectRowTexts<EffectorCfg::Common::DataConfig>(pack);
    ExpectEveryNamedRowBound<EffectorCfg::Setting::DataCameraview>();
    ExpectEveryNamedRowBound<EffectorCfg::Map::DataWorldmap>();
    ExpectEveryNamedRowBound<EffectorCfg::Map::DataCopyscene>();
    ExpectEveryNamedRowBound<EffectorCfg::Common::DataConfig>();
    ExpectEveryNamedRowBound<EffectorCfg::Notify::DataSystemplainnote>();

    // Every mandatory reference found its row; nullable ones hit and miss.
    std::set<bool> entryHits;
    // A missed nullable reference leaves a null pointer and logs no problem, so the clean log
    // above says nothing about it. The set gathers both outcomes: if every entry point had been
    // found it would hold just `true` and the comparison below would fail.
    for (const auto* r : EffectorCfg::Map::DataWorldmap::All()) {
        EXPECT_TRUE(r->RefIcon && r->RefSafePoint && r->RefMiniMap && r->RefInitCameraView) << r->ToString();
        entryHits.insert(r->NullableRefEntryPoint != nullptr);
    }
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(entryHits, (std::set<bool>{false, true}));
    for (const auto* r : EffectorCfg::Map::DataCopyscene::All())
        EXPECT_TRUE(r->RefMiniMap && r->RefBornView) << r->ToString();
    for (const auto* r : EffectorCfg::Map::DataTeleport::All())
        EXPECT_TRUE(r->RefPortId && r->RefTargetPortId) << r->ToString();
    for (const auto* r : EffectorCfg::Guildescort::DataEscortpoint::All())
        EXPECT_TRUE(r->RefMapId && r->RefPointId) << r->ToString();
    // Counts the steps visited, since the inner loop would pass without a check if every path list
    // were empty.
    std::size_t steps = 0;
    for (const auto* r : EffectorCfg::Guildescort::DataEscortpathwhole::All())
        for (const auto& step : *r->PathList) {
            // The steps are records nested in a list of the row, so this shows that resolving
            // reaches below the row's own columns.
            EXPECT_TRUE(step->RefWalkStartPoint && step->RefWalkTargetPoint) << step->ToString();
            ++steps;
        }
    EXPECT_GT(steps, 0u);
    for (const auto* r : EffectorCfg::Guildescort::DataWalkpath::All())
        EXPECT_TRUE(r->RefStartPoint && r->RefTargetPoint) << r->ToString();
    for (const auto* r : EffectorCfg::Asset::DataEffectres::All())
        EXPECT_NE(r->RefAssetpath, nullptr) << r->ToString();

    ExpectCharacterTables(pack);
}

// Needs no load until its last line: it compares packs as data, first the layout of one pack, then
// the bytes of packs made with the same seed, another seed and other sizes.
TEST_F(PackSynth, TablesAreShuffledOverSegmentsAndTheSameSeedGivesTheSameBytes) {
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    // Four is the number of segments `Make` uses when no options are given.
    ASSERT_EQ(pack.segments.size(), 4u);
    Strings streamOrder, schemaOrder;
    for (const auto& segment : pack.segments) {
        EXPECT_FALSE(segment.empty());
        for (const auto& part : segment)
            streamOrder.push_back(part.table);
    }
    for (const SynthTable& t : pack.tables)
        schemaOrder.push_back(t.model->name);
    // Must come before the two sorts. Unsorted, the orders have to differ, which shows the
    // shuffle; sorted, they have to agree, so no table is lost or written twice.
    EXPECT_NE(streamOrder, schemaOrder);
    std::sort(streamOrder.begin(), streamOrder.end());
    std::sort(schemaOrder.begin(), schemaOrder.end());
    EXPECT_EQ(streamOrder, schemaOrder);  // each table once

    // A second, separate call with the same default options, so equal bytes mean that the result
    // depends on nothing but the input.
    EXPECT_EQ(SynthPack::Make({&Config::Fixtures::TableModels()}).SegmentBytes(), pack.SegmentBytes());
    // Another seed changes the stream as a whole, while the next check but one finds the bytes of
    // `map.worldmap` unchanged: the seed moves that table about without touching its rows.
    const SynthPack other = SynthPack::Make({&Config::Fixtures::TableModels()}, {.seed = 2});
    EXPECT_NE(other.SegmentBytes(), pack.SegmentBytes());
    EXPECT_EQ(other.TableBytes(other.At("map.worldmap")), pack.TableBytes(pack.At("map.worldmap")));
    const SynthPack one =
        SynthPack::Make({&Config::Fixtures::TableModels()}, {.plainRows = 1, .segments = 1});
    EXPECT_EQ(one.segments.size(), 1u);
    // This table has no named rows, so its size is the number of plain rows alone: 0 + 1 = 1.
    EXPECT_EQ(one.At("map.teleport").rows.size(), 1u);
    // Even with a single plain row per table the references must find their targets, so the
    // smallest pack loads without an error too.
    EXPECT_TRUE(Dispatch(one).errors.empty());
}

// The row of `table` whose name column is `name`.
std::size_t RowNamed(const SynthPack& pack, const std::string& table, const std::string& name) {
    // The table must have a name column, because `nameColumn` is used as an index unchecked. The
    // text is compared whole and with case, and the first match wins.
    const SynthTable& t = pack.At(table);
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (t.rows[i].columns[t.model->nameColumn].text == name) return i;
    // Throwing rather than returning a marker stops the test at once when a name is misspelt; a
    // marker could be passed on to `DropRow` as a row number.
    throw std::out_of_range(name);
}

// The row of the table that the first row of `table` names in `column`.
std::size_t RowReferred(const SynthPack& pack, const std::string& table, const std::string& column) {
    // Used to pick a row whose loss is sure to be noticed. For `npc.monster` and `NpcType` it
    // takes the value in the first monster's `NpcType` and returns the row of the referred table
    // that has this value as its key, so dropping it leaves that monster without a target.
    const SynthTable& t = pack.At(table);
    for (std::size_t c = 0; c < t.model->columns.size(); ++c) {
        const Config::Fixtures::ColumnModel& col = t.model->columns[c];
        if (column != col.name) continue;
        const SynthTable& target = pack.At(col.ref);
        // Compares the whole key of a target row with the one cell that refers to it, so the
        // referred table needs a key of one column.
        for (std::size_t i = 0; i < target.rows.size(); ++i)
            if (Config::Fixtures::KeyOf(target, target.rows[i]) == t.rows.at(0).columns[c]) return i;
    }
    // Reached when no column has the given name, and also when the column exists but no target row
    // has the key.
    throw std::out_of_range(table + " " + column);
}

// Every mutator returns the changed pack together with the problems it predicts. The loop loads
// each changed pack and compares the two, then some predictions are checked against literal texts,
// so that an error shared by prediction and loader would still show.
TEST_F(PackSynth, EachMutationGivesExactlyItsProblems) {
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    using Make = std::function<Mutation()>;
    // Kept as callables so that each changed pack is built in its own turn of the loop and gone
    // before the next. They capture `pack` by reference, which is sound because it outlives the
    // list.
    const std::vector<Make> cases = {
        [&] { return DropRow(pack, "map.mapuniquepoint", 0); },
        [&] { return DropRow(pack, "map.mapuniquepoint", 2); },
        [&] { return DropRow(pack, "setting.cameraview", RowNamed(pack, "setting.cameraview", "BornView")); },
        [&] { return DropRow(pack, "setting.cameraview", 0); },  // a plain row
        [&] { return DropRow(pack, "map.worldmap", 1); },
        [&] { return DropRow(pack, "map.teleport", 0); },  // only nullable references to it: silent
        [&] { return DropRow(pack, "asset.assets", 0); },
        [&] { return RenameNamedRow(pack, "setting.cameraview", "taskview3"); },
        [&] { return RenameNamedRow(pack, "map.worldmap", "servergvg40"); },
        [&] { return RenameNamedRow(pack, "common.config", "ExpBonus"); },  // the name is the key
        [&] { return DuplicateNamedRow(pack, "map.copyscene", "Guild"); },
        [&] { return DuplicateNamedRow(pack, "common.config", "MAX_BUFF_SIZE"); },
        // Character, model and fight tables: list slots, asset paths, a
        // table listing itself, keys that are references, named kinds.
        [&] { return DropRow(pack, "model.part", 0); },
        [&] { return DropRow(pack, "model.charmodel", 1); },
        [&] { return DropRow(pack, "fashioncloth.fashioncloth", 0); },
        [&] {
            // Looked up by name rather than given as a number, so the case holds wherever the row
            // stands in the table.
            return DropRow(pack, "profession.profession", RowNamed(pack, "profession.profession", "JianKe"));
        },
        [&] {
            // The name is spelt as in the table and has to stay so letter for letter, since
            // `RowNamed` throws on anything else.
            return DropRow(pack, "fight.belongtype", RowNamed(pack, "fight.belongtype", "First10PERCETNT"));
        },
        [&] { return DropRow(pack, "npc.npctype", RowReferred(pack, "npc.monster", "NpcType")); },
        [&] { return DropRow(pack, "setting.cameraview", 2); },
        [&] { return RenameNamedRow(pack, "model.parttype", "Hair"); },
        [&] { return RenameNamedRow(pack, "equip.equiptype", "WEAPON"); },
        [&] { return RenameNamedRow(pack, "npc.npctype", "BOSS"); },
        [&] { return DuplicateNamedRow(pack, "profession.profession", "ChuanYun"); },
        [&] { return DuplicateNamedRow(pack, "fight.behittype", "Float_Up"); },
        [&] { return AddUnknownTable(pack, "map.nothing"); },
        [&] { return AddUnknownTable(pack, "Map.Worldmap"); },
    };
    for (const Make& make : cases) {
        // Has to come before the dispatch: rows left from the case before would still be there to
        // satisfy references that this case is meant to break.
        ResetEverything();
        const Mutation m = make();
        const Added added = Dispatch(m.pack);
        // Whole lists are compared, so a problem too many fails the case just as a missing one
        // does.
        EXPECT_EQ(added.errors, Texts(m.expected.Errors)) << m.what;
        EXPECT_EQ(added.warnings, Texts(m.expected.Warns)) << m.what;
        // `rfind` with position 0 asks whether the text starts with the prefix. The dropped
        // teleport row is exempt because its loss is silent; every other case has to give at least
        // one problem, or a mutation that changed nothing and predicted nothing would pass.
        if (m.what.rfind("drop map.teleport", 0) != 0) {
            EXPECT_FALSE(added.errors.empty() && added.warnings.empty()) << m.what;
        }
    }
    // A few of them spelt out.
    const Mutation rename = RenameNamedRow(pack, "setting.cameraview", "taskview3");
    // The record of a warning is the text of the row, which opens with a parenthesis.
    EXPECT_EQ(rename.expected.Warns.at(0).Record.find("("), 0u);
    // Renaming changes the case of the first letter, `taskview3` to `Taskview3`. That gives two
    // problems: a warning for the row whose name is now unknown, and an error for the known name
    // that has lost its row.
    EXPECT_NE(rename.expected.Warns.at(0).Record.find(",Taskview3,"), std::string::npos);
    EXPECT_EQ(Texts(rename.expected.Errors), Strings{"EnumNull, setting.cameraview, taskview3, , "});
    const Mutation born =
        DropRow(pack, "setting.cameraview", RowNamed(pack, "setting.cameraview", "BornView"));
    // Only the first error is spelt out here; the row is also the target of references, and their
    // misses are predicted in the same list.
    EXPECT_EQ(born.expected.Errors.at(0).ToString(), "EnumNull, setting.cameraview, BornView, , ");
    const Mutation point = DropRow(pack, "map.mapuniquepoint", 0);
    EXPECT_GT(point.expected.Errors.size(), 2u);

    // Dropping each row of a table in turn misses every reference to it:
    // plain ones, list slots, a table's lists of itself and keys that are
    // references alike.
    std::set<std::string> fields;
    // Works on predictions alone, without a load. All rows are tried because one row may be the
    // target of some columns and not of others; only their union has to cover the list below.
    for (const char* table : {"model.part", "fashioncloth.fashioncloth", "profession.profession"})
        for (std::size_t row = 0; row < pack.At(table).rows.size(); ++row)
            for (const auto& e : DropRow(pack, table, row).expected.Errors)
                fields.insert(e.Config + " " + e.Field);
    // The second word is the column as problems spell it, which can differ in case from the name
    // in the schema.
    for (const char* f :
         {"equip.equipattr sfxList", "model.charmodel PartList", "fashioncloth.fashioncloth part",
          "fashioncloth.fashioncloth blacklist", "fashioncloth.fashioncloth whitelist",
          "model.mixedmodel fashions", "model.mixedmodel profession",
          "setting.createroleexterior professions", "profession.professionskeleton maleskillshowSkeleton",
          "profession.professionskeleton Id", "profession.professionskill Id"})
        EXPECT_TRUE(fields.count(f)) << f << " " << testing::PrintToString(fields);

    // The last case of the loop has left its rows in the static tables, so they are cleared before
    // this load.
    ResetEverything();
    const Mutation dup = DuplicateNamedRow(pack, "map.copyscene", "Guild");
    Dispatch(dup.pack);
    // Of two rows with the same name the later one holds it. The copy stands last in its table, so
    // the accessor gives the last row, and the predicted error carries the text of that row.
    EXPECT_EQ(EffectorCfg::Map::DataCopyscene::Guild(), EffectorCfg::Map::DataCopyscene::All().back());
    EXPECT_EQ(dup.expected.Errors.at(0).Record, EffectorCfg::Map::DataCopyscene::Guild()->ToString());
}

// Loads both model sets together, since the pattern tables refer to product tables, and then walks
// the loaded objects to see that each form the schema allows really turned up in the synthesised
// rows.
TEST_F(PackSynth, FamiliesMapsAndListReferencesOfTheTestTables) {
    const SynthPack pack =
        SynthPack::Make({&Config::Fixtures::TableModels(), &Config::Fixtures::PatternModels()});
    // Loads from the models and not through the dispatcher: the routes number the same as the
    // product tables alone, so they have none to spare for the pattern tables.
    const Added added = LoadByModels(pack);
    EXPECT_TRUE(added.errors.empty()) << added.errors.front();
    EXPECT_TRUE(added.warnings.empty()) << added.warnings.front();
    ExpectRowTexts<EffectorCfg::Pattern::DataPair>(pack);
    ExpectRowTexts<EffectorCfg::Pattern::DataNamed>(pack);

    // Every kind of both families shows up somewhere.
    std::set<std::string> shapes, tints;
    // `ASSERT_NE` returns from the function it stands in, which here is the lambda, so a null
    // shape is reported and skipped while the loop over the rows goes on. It also requires that
    // the lambda return nothing.
    const auto shape = [&](const std::shared_ptr<EffectorCfg::Pattern::DataShape>& s) {
        ASSERT_NE(s, nullptr);
        shapes.insert(s->KindName());
    };
    // A shape can stand in four places of a row: in a field of its own, in a list, as a value of a
    // map and in a list inside the nested holder. All four feed the same set.
    for (const auto* r : EffectorCfg::Pattern::DataPair::All()) {
        shape(r->Shape);
        for (const auto& s : *r->Shapes)
            shape(s);
        for (const auto& s : r->ShapeMap->OrderedValues)
            shape(s);
        for (const auto& s : *r->Holder->Inner)
            shape(s);
        tints.insert(r->Tint->KindName());
        EXPECT_NE(r->RefRight, nullptr);
        EXPECT_NE(r->Holder->RefBuddy, nullptr);
    }
    // An exact comparison: it fails for a kind that is never synthesised and for one not named
    // here.
    EXPECT_EQ(shapes, (std::set<std::string>{"NoAdd", "Box", "Dot", "Marker"}));
    EXPECT_EQ(tints, (std::set<std::string>{"Red", "Clear"}));
    // A family that holds itself nests, and ends in kinds that do not.
    std::set<std::string> nodes;
    std::size_t deepest = 0;
    // A `std::function` because the lambda calls itself by name, which a variable declared `auto`
    // could not do in its own initialiser. It captures itself by reference and is used only while
    // in scope.
    const std::function<void(const EffectorCfg::Pattern::DataNode&, std::size_t)> walk =
        [&](const EffectorCfg::Pattern::DataNode& n, std::size_t depth) {
            nodes.insert(n.KindName());
            deepest = std::max(deepest, depth);
            // Only a branch has children; for other kinds the cast gives null and the walk ends
            // there.
            if (const auto* b = dynamic_cast<const EffectorCfg::Pattern::Node::DataBranch*>(&n))
                for (const auto& child : *b->Children)
                    walk(*child, depth + 1);
        };
    for (const auto* r : EffectorCfg::Pattern::DataTree::All())
        walk(*r->Root, 0);
    EXPECT_EQ(nodes, (std::set<std::string>{"Branch", "Leaf"}));
    // Roots count as depth 0, so 1 or more means that at least one root is a branch with a child.
    EXPECT_GE(deepest, 1u);
    ExpectRowTexts<EffectorCfg::Pattern::DataTree>(pack);
    // List references name several keys, every one found.
    for (const auto* r : EffectorCfg::Pattern::DataNamed::All()) {
        // With two or more slots in every row, a loader that kept just the first key of a list
        // would fail here.
        EXPECT_GE(r->RefAttrs.size(), 2u) << r->ToString();
        for (const auto* target : r->RefAttrs)
            EXPECT_NE(target, nullptr) << r->ToString();
    }
}

// Does for the pattern tables what the case loop above does for product tables, then covers the
// one mutation that is logged and not recorded as a problem.
TEST_F(PackSynth, MutationsOfTheTestTables) {
    const SynthPack pack =
        SynthPack::Make({&Config::Fixtures::TableModels(), &Config::Fixtures::PatternModels()});
    // A dropped fight attribute set misses in list references, in rows and
    // inside kind records; a dropped kind-table row only unbinds its name.
    for (const Mutation& m : {DropRow(pack, "common.fightattrs", 0), DropRow(pack, "asset.assets", 1),
                              DropRow(pack, "pattern.shapetype", RowNamed(pack, "pattern.shapetype", "Box")),
                              RenameNamedRow(pack, "pattern.named", "Alpha"),
                              DuplicateNamedRow(pack, "pattern.named", "test1")}) {
        // The five packs are all built before the first turn, as the braces make a list of
        // finished mutations; the reset is still needed before each load.
        ResetEverything();
        const Added added = LoadByModels(m.pack);
        EXPECT_EQ(added.errors, Texts(m.expected.Errors)) << m.what;
        EXPECT_EQ(added.warnings, Texts(m.expected.Warns)) << m.what;
        EXPECT_FALSE(added.errors.empty()) << m.what;
    }
    // An error names the context of the record that holds the reference. For a reference in a row
    // that is the table, `pattern.named`; for one inside a kind record it is the kind, `Box`.
    std::set<std::string> contexts;
    for (const auto& e : DropRow(pack, "common.fightattrs", 0).expected.Errors)
        contexts.insert(e.Config);
    EXPECT_TRUE(contexts.count("pattern.named") && contexts.count("Box")) << contexts.size();

    // A misspelt kind: absent, logged, and the rest reads in step.
    ResetEverything();
    const Mutation kind = MisspellKind(pack, "pattern.pair");
    // Has to exist before the load, since the line it looks for is written while the pack is read.
    engine::LogCapture log;
    const Added added = LoadByModels(kind.pack);
    EXPECT_TRUE(added.errors.empty() && added.warnings.empty()) << kind.what;
    // Fatal on failure, because the next check reads `logs[0]`.
    ASSERT_EQ(kind.logs.size(), 1u);
    EXPECT_TRUE(log.Contains(kind.logs[0])) << kind.logs[0];
    // Counts the null shapes in the same four places that the previous test walks. `!r->Shape`
    // adds 0 or 1, `std::count` the null entries of a list.
    std::size_t absent = 0;
    for (const auto* r : EffectorCfg::Pattern::DataPair::All()) {
        absent += !r->Shape;
        absent += std::count(r->Shapes->begin(), r->Shapes->end(), nullptr);
        absent += std::count(r->ShapeMap->OrderedValues.begin(), r->ShapeMap->OrderedValues.end(), nullptr);
        absent += std::count(r->Holder->Inner->begin(), r->Holder->Inner->end(), nullptr);
    }
    EXPECT_EQ(absent, 1u);
    // Compares with the mutated pack, not the original. If the reader had left the stream at the
    // wrong place after the unknown kind, the fields behind it would come out different.
    ExpectRowTexts<EffectorCfg::Pattern::DataPair>(kind.pack);
    // This table has plain values and lists of them but no family column, so there is no kind to
    // misspell.
    EXPECT_THROW(MisspellKind(pack, "map.worldmap"), std::invalid_argument);
}

// A mutator that cannot do what is asked throws instead of returning an unchanged pack, which
// would make a case pass for nothing. An unsuitable name gives `invalid_argument`, a row or table
// that is not there `out_of_range`.
TEST_F(PackSynth, MutationsRefuseWhatThePackLacks) {
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    // The table has `servergvg1`; names are compared with case, so the capital makes it unknown.
    EXPECT_THROW(RenameNamedRow(pack, "map.worldmap", "Servergvg1"), std::invalid_argument);
    EXPECT_THROW(DuplicateNamedRow(pack, "map.teleport", "x"), std::invalid_argument);
    EXPECT_THROW(AddUnknownTable(pack, "map.worldmap"), std::invalid_argument);
    EXPECT_THROW(DropRow(pack, "map.worldmap", 1000), std::out_of_range);
    EXPECT_THROW(DropRow(pack, "map.nothing", 0), std::out_of_range);
    // The pattern tables refer to product tables: alone they make no pack.
    EXPECT_THROW(SynthPack::Make({&Config::Fixtures::PatternModels()}), std::logic_error);
    // The same models twice would put every table into the pack twice, so `Make` refuses them.
    EXPECT_THROW(SynthPack::Make({&Config::Fixtures::TableModels(), &Config::Fixtures::TableModels()}),
                 std::logic_error);
}

}  // namespace
