// The guild escort tables: escort points, whole escort paths with their
// path steps, and walking paths, read from bytes written by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/framework/Record.h"
#include "config/framework/TableStore.h"
#include "config/scenes/DataEscortpath.h"
#include "config/scenes/DataEscortpathwhole.h"
#include "config/scenes/DataEscortpoint.h"
#include "config/scenes/DataMapuniquepoint.h"
#include "config/scenes/DataTeleport.h"
#include "config/scenes/DataWalkpath.h"
#include "config/scenes/DataWorldmap.h"
#include "tests/config/SceneRows.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Guildescort::DataEscortpath;
using EffectorCfg::Guildescort::DataEscortpathwhole;
using EffectorCfg::Guildescort::DataEscortpoint;
using EffectorCfg::Guildescort::DataWalkpath;
using EffectorCfg::Map::DataMapuniquepoint;
using EffectorCfg::Map::DataTeleport;
using EffectorCfg::Map::DataWorldmap;
using tabletest::BytesLeft;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// The tables live in static storage, so rows loaded by one test would still be there in the next.
// Both hooks clear them, and errors starts empty because gtest builds a new fixture object for
// each test.
class EscortTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors errors;
};

// Gives the unique point table one row for each id, so that escort rows have points to resolve to.
// A row is two strings, and the second is the key: {"A_1"} is written as 1, "M", "A_1" and is then
// found by Get("A_1").
void LoadPoints(Config::LoadErrors& errors, const Strings& ids) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(ids.size()));
    for (const std::string& id : ids)
        w.String("M").String(id);
    // The stream made by StreamOver is a temporary that lives until the end of this statement,
    // which covers the whole load.
    DataMapuniquepoint::Initialize(*StreamOver(w), errors);
}

// ---- guildescort.escortpoint

TEST_F(EscortTables, EscortPointsResolveTheirMapAndPoint) {
    // The targets must be in their tables before Resolve runs, because Resolve looks them up by
    // key at that moment.
    LoadPoints(errors, {"A_1"});
    StreamWriter maps;
    maps.Int32(1);
    tabletest::Write(maps, tabletest::WorldmapRow{.id = 10});
    // Kept apart from errors, since the check further down compares the complete error list and
    // would fail on entries from the world map load.
    Config::LoadErrors loading;  // the world map's missing named rows
    DataWorldmap::Initialize(*StreamOver(maps), loading);
    StreamWriter w;
    w.Int32(3);
    // Row 4 finds both targets, row 5 finds neither, and row 6 finds map 10 but not its point,
    // because a_1 and A_1 differ in letter case.
    w.Int32(4).Int32(10).String("A_1").Int32(50).Bool(true);
    w.Int32(5).Int32(99).String("Z").Int32(-1).Bool(false);
    w.Int32(6).Int32(10).String("a_1").Int32(0).Bool(false);
    DataEscortpoint::Initialize(*StreamOver(w), errors);
    // Initialize only reads the columns. The Ref pointers are filled here, and a failed look-up
    // leaves a null pointer and adds an entry to errors instead of throwing.
    DataEscortpoint::Resolve(errors);
    const DataEscortpoint* four = DataEscortpoint::Get(4);
    EXPECT_EQ(four->ToString(), "(4,10,A_1,50,True)");
    EXPECT_EQ(four->RefMapId, DataWorldmap::Get(10));
    EXPECT_EQ(four->RefPointId, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(DataEscortpoint::Get(5)->RefMapId, nullptr);
    EXPECT_EQ(DataEscortpoint::Get(5)->RefPointId, nullptr);
    // Problems come in row order and, within a row, in column order, so MapId 99 stands before
    // PointId Z. Each one quotes the full text of its row.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, guildescort.escortpoint, (5,99,Z,-1,False), MapId, 99",
                       "RefNull, guildescort.escortpoint, (5,99,Z,-1,False), PointId, Z",
                       "RefNull, guildescort.escortpoint, (6,10,a_1,0,False), PointId, a_1"}));
    // Extra keeps the id as a number, not as its text; std::get would throw if it held another
    // type.
    EXPECT_EQ(std::get<std::int32_t>(errors.Errors[0].Extra), 99);
    EXPECT_EQ(four->GetHashCode(), 4);
    // Both rows have the id 1. A repeated key ends the load with an exception, unlike a reference
    // without a target, which is only recorded.
    EXPECT_THROW(DataEscortpoint::Initialize(*StreamOver(StreamWriter()
                                                             .Int32(2)
                                                             .Int32(1)
                                                             .Int32(0)
                                                             .String("")
                                                             .Int32(0)
                                                             .Bool(false)
                                                             .Int32(1)
                                                             .Int32(0)
                                                             .String("")
                                                             .Int32(0)
                                                             .Bool(false)),
                                             errors),
                 Config::DuplicateKeyError);
}

// ---- guildescort.escortpathwhole

// A whole path: start, target, duration, then its steps.
struct Step {
    std::string from, to;   // WalkStartPoint, WalkTargetPoint.
    std::int32_t teleport;  // TeleportId.
};

// Appends one whole path to the writer: three numbers, the step count, then two strings and a
// number for each step. It does not write the table's row count, so the caller must do that first
// and keep it equal to the number of rows that follow.
StreamWriter& PathRow(StreamWriter& w, std::int32_t start, std::int32_t target, std::int32_t duration,
                      const std::vector<Step>& steps) {
    // The count is taken from the vector and so matches the steps written. A row with a negative
    // count has to be written by hand.
    w.Int32(start).Int32(target).Int32(duration).Int32(static_cast<std::int32_t>(steps.size()));
    for (const Step& s : steps)
        w.String(s.from).String(s.to).Int32(s.teleport);
    return w;
}

TEST_F(EscortTables, WholePathsAreKeyedByTheOrderedPair) {
    StreamWriter w;
    w.Int32(4);
    PathRow(w, 3, 7, 120, {{"A_1", "A_2", 0}, {"A_2", "B_1", 5}});
    // Two more rows follow this one, so they are read correctly only if the count of -2 makes the
    // reader take no step bytes.
    w.Int32(1).Int32(2).Int32(10).Int32(-2);  // a negative count: no steps
    PathRow(w, 2, 1, 20, {});
    PathRow(w, -1, 0, 0, {{"", "", -7}});
    // Held in a variable, not passed as a temporary, so that the unread bytes can be counted after
    // the load.
    auto s = StreamOver(w);
    DataEscortpathwhole::Initialize(*s, errors);
    EXPECT_EQ(BytesLeft(*s), 0u);
    EXPECT_EQ(DataEscortpathwhole::Get(3, 7)->ToString(), "(3,7,120,[(A_1,A_2,0), (A_2,B_1,5)])");
    EXPECT_EQ(DataEscortpathwhole::Get(1, 2)->ToString(), "(1,2,10,[])");
    // Without steps the list is an empty object, not a null pointer.
    ASSERT_NE(DataEscortpathwhole::Get(1, 2)->PathList, nullptr);
    EXPECT_EQ(DataEscortpathwhole::Get(2, 1)->Duration, 20);
    EXPECT_NE(DataEscortpathwhole::Get(1, 2), DataEscortpathwhole::Get(2, 1));
    EXPECT_EQ(DataEscortpathwhole::Get(-1, 0)->ToString(), "(-1,0,0,[(,,-7)])");
    EXPECT_EQ(DataEscortpathwhole::Get(7, 3), nullptr);
    EXPECT_EQ(DataEscortpathwhole::All().size(), 4u);

    // The key hashes as the sum of its two numbers, so a pair and its
    // reverse hash alike and are still different keys.
    using Key = DataEscortpathwhole::StartEscortPointIdTargetEscortPointIdKey;
    // k12b is a second object with the same numbers, so the Equals check below compares values and
    // not addresses.
    const Key k12(1, 2), k21(2, 1), k12b(1, 2);
    EXPECT_EQ(k12.GetHashCode(), 3);
    EXPECT_EQ(k21.GetHashCode(), 3);
    EXPECT_FALSE(k12.Equals(&k21));
    EXPECT_TRUE(k12.Equals(&k12b));
    // The sum wraps instead of saturating: 0x7fffffff + 1 becomes 0x80000000, the lowest 32-bit
    // value.
    EXPECT_EQ(Key(0x7fffffff, 1).GetHashCode(), static_cast<std::int32_t>(0x80000000u));
    // Rows behave as their keys do: 1 + 2 and 2 + 1 hash alike, and Equals is what tells the two
    // rows apart.
    EXPECT_EQ(DataEscortpathwhole::Get(1, 2)->GetHashCode(), DataEscortpathwhole::Get(2, 1)->GetHashCode());
    EXPECT_FALSE(DataEscortpathwhole::Get(1, 2)->Equals(DataEscortpathwhole::Get(2, 1)));

    // The two rows differ in duration, 0 against 5, but share the pair (1, 2), and the pair alone
    // decides what is a duplicate.
    StreamWriter dup;
    dup.Int32(2);
    PathRow(dup, 1, 2, 0, {});
    PathRow(dup, 1, 2, 5, {});
    // Caught by hand because the message matters too: it must put the table's name in front of the
    // key error.
    try {
        DataEscortpathwhole::Initialize(*StreamOver(dup), errors);
        FAIL() << "no failure";
    } catch (const Config::DuplicateKeyError& e) {
        EXPECT_NE(std::string(e.what()).find("table guildescort.escortpathwhole: An item with the same key"),
                  std::string::npos);
    }
    // The duplicate went out as an exception and left no entry in the collector.
    EXPECT_TRUE(errors.Errors.empty());
}

// Steps are resolved through the table of whole paths. A problem is recorded for each point not
// found, so a step with two unknown points gives two entries.
TEST_F(EscortTables, PathStepsResolveOneProblemPerStep) {
    LoadPoints(errors, {"A_1", "A_2"});
    StreamWriter t;
    // One teleport with the id 5. Loading it is enough, as the steps only need a row under that
    // id.
    t.Int32(1).Int32(5).String("t").String("A_1").Int32(1).Bool(false).Int32(0).String("A_2").Int32(0);
    DataTeleport::Initialize(*StreamOver(t), errors);
    StreamWriter w;
    w.Int32(2);
    // The first step finds all three targets and the second finds neither point. The third finds
    // A_1 but not Q, and its unknown teleport 9 adds no entry to the list below, because the
    // teleport reference may stay null.
    PathRow(w, 1, 2, 0, {{"A_1", "A_2", 5}, {"Q", "R", 0}, {"Q", "A_1", 9}});
    PathRow(w, 2, 3, 0, {{"A_2", "a_1", 5}});
    DataEscortpathwhole::Initialize(*StreamOver(w), errors);
    DataEscortpathwhole::Resolve(errors);
    const auto& steps = *DataEscortpathwhole::Get(1, 2)->PathList;
    EXPECT_EQ(steps[0]->RefWalkStartPoint, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(steps[0]->RefWalkTargetPoint, DataMapuniquepoint::Get("A_2"));
    EXPECT_EQ(steps[0]->NullableRefTeleportId, DataTeleport::Get(5));
    EXPECT_EQ(steps[1]->NullableRefTeleportId, nullptr);  // no teleport 0: nothing recorded
    EXPECT_EQ(steps[2]->RefWalkTargetPoint, DataMapuniquepoint::Get("A_1"));
    // Problems carry the step's own text, under the step's context.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, guildescort.escortpath, (Q,R,0), WalkStartPoint, Q",
                       "RefNull, guildescort.escortpath, (Q,R,0), WalkTargetPoint, R",
                       "RefNull, guildescort.escortpath, (Q,A_1,9), WalkStartPoint, Q",
                       "RefNull, guildescort.escortpath, (A_2,a_1,5), WalkTargetPoint, a_1"}));

    // Steps compare by their three columns, whatever they resolved to.
    DataEscortpath a("Q", "R", 0), b("Q", "R", 0), c("R", "Q", 0);
    // Only a gets a resolved pointer, so its equality with b shows that the pointer takes no part
    // in the comparison.
    a.RefWalkStartPoint = DataMapuniquepoint::Get("A_1");
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a.Equals(steps[1].get()));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // With teleport 0 the hash is the hashes of the two point names added together. Addition
    // ignores order, so c, with the names swapped, hashes the same and only Equals separates it.
    EXPECT_EQ(a.GetHashCode(),
              Config::HashAdd(Config::HashOf(std::string("Q")), Config::HashOf(std::string("R"))));
    EXPECT_EQ(a.GetHashCode(), c.GetHashCode());
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_EQ(DataEscortpath("x", "y", -3).ToString(), "(x,y,-3)");
}

// ---- guildescort.walkpath

TEST_F(EscortTables, WalkPathsAreKeyedByBothPointsExactly) {
    LoadPoints(errors, {"A_1", "A_2"});
    StreamWriter w;
    w.Int32(4);
    // A row is two point names, the distance, the waypoint count, and three floats for each
    // waypoint; the six floats here make two waypoints.
    w.String("A_1")
        .String("A_2")
        .Single(1.5f)
        .Int32(2)
        .Single(1)
        .Single(2)
        .Single(3)
        .Single(0.1f)
        .Single(-0.5f)
        .Single(1e-5f);
    w.String("A_2").String("A_1").Single(0).Int32(-1);  // a negative count: no waypoints
    // Text shows floats with seven significant digits, so 12345678 prints as 1.234568E+07.
    w.String("a_1").String("A_2").Single(12345678).Int32(0);
    w.String("A_1").String("Z").Single(-2).Int32(0);
    auto s = StreamOver(w);
    DataWalkpath::Initialize(*s, errors);
    EXPECT_EQ(BytesLeft(*s), 0u);
    DataWalkpath::Resolve(errors);
    const DataWalkpath* forth = DataWalkpath::Get("A_1", "A_2");
    EXPECT_EQ(forth->ToString(), "(A_1,A_2,1.5,[(1,2,3), (0.1,-0.5,1E-05)])");
    EXPECT_EQ(DataWalkpath::Get("A_2", "A_1")->ToString(), "(A_2,A_1,0,[])");
    ASSERT_NE(DataWalkpath::Get("A_2", "A_1")->Waypoints, nullptr);
    EXPECT_EQ(DataWalkpath::Get("a_1", "A_2")->ToString(), "(a_1,A_2,1.234568E+07,[])");
    // Look-up neither folds letter case nor trims: a_2 and "A_1 " with a trailing space both find
    // nothing.
    EXPECT_EQ(DataWalkpath::Get("A_1", "a_2"), nullptr);
    EXPECT_EQ(DataWalkpath::Get("A_1 ", "A_2"), nullptr);
    EXPECT_EQ(forth->RefStartPoint, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(forth->RefTargetPoint, DataMapuniquepoint::Get("A_2"));
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, guildescort.walkpath, (a_1,A_2,1.234568E+07,[]), StartPoint, a_1",
                       "RefNull, guildescort.walkpath, (A_1,Z,-2,[]), TargetPoint, Z"}));
    // The row and its key hash as the sum of the two strings' hashes.
    const DataWalkpath* back = DataWalkpath::Get("A_2", "A_1");
    EXPECT_EQ(forth->GetHashCode(), back->GetHashCode());
    EXPECT_FALSE(forth->Equals(back));
    EXPECT_EQ(DataWalkpath::StartPointTargetPointKey("A_1", "A_2").GetHashCode(), forth->GetHashCode());
    // Built by hand with another distance and no waypoints set, yet equal to the loaded row, since
    // only the two points count.
    DataWalkpath same;
    same.StartPoint = "A_1";
    same.TargetPoint = "A_2";
    same.Distance = 9;
    EXPECT_TRUE(forth->Equals(&same));

    StreamWriter dup;
    dup.Int32(2).String("p").String("q").Single(0).Int32(0).String("p").String("q").Single(1).Int32(0);
    EXPECT_THROW(DataWalkpath::Initialize(*StreamOver(dup), errors), Config::DuplicateKeyError);
    // The failed load is not rolled back. The four earlier rows are gone, and the one row added
    // before the duplicate stays.
    EXPECT_EQ(DataWalkpath::All().size(), 1u);
}

}  // namespace
