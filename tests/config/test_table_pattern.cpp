// The generated table pattern, on the test-only tables of
// tests/config/schema/pattern.schema: reading, named rows, keys, second
// indexes, references, polymorphic families, hash, equality and text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/common/DataAssets.h"
#include "config/common/DataFightattrs.h"
#include "config/common/DataSystemplainnote.h"
#include "config/fixtures/PatternWriters.h"
#include "config/framework/TableStore.h"
#include "config/pattern/DataNamed.h"
#include "config/pattern/DataPair.h"
#include "config/pattern/DataShapetype.h"
#include "config/pattern/DataText.h"
#include "config/pattern/DataTinttype.h"
#include "config/pattern/shape/DataBox.h"
#include "config/pattern/shape/DataDot.h"
#include "config/pattern/shape/DataMarker.h"
#include "config/pattern/shape/DataNoadd.h"
#include "config/pattern/tint/DataClear.h"
#include "config/pattern/tint/DataRed.h"
#include "engine/log/Log.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Pattern::DataNamed;
using EffectorCfg::Pattern::DataPair;
using EffectorCfg::Pattern::DataShapetype;
using EffectorCfg::Pattern::DataTinttype;
namespace Shape = EffectorCfg::Pattern::Shape;
namespace Tint = EffectorCfg::Pattern::Tint;
using tabletest::StreamOver;
using tabletest::Texts;

// Tables keep their rows in static state shared by the whole process, so a test would see rows and
// name bindings left by the one before it. Clearing in both SetUp and TearDown lets each test
// start from unloaded tables and leaves none filled for later tests.
class TablePattern : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Config::ResetAllTables();
        DataNamed::_reset();
        DataPair::_reset();
        DataShapetype::_reset();
        DataTinttype::_reset();
    }
    // Reset does not clear this, so messages pile up within one test, also across several loads.
    // Tests that compare exact message lists after a second step therefore pass a fresh
    // LoadErrors.
    Config::LoadErrors errors;
};

// A pattern.named row: Id, Ename, Attrs, Note, Parent, Later.
StreamWriter& NamedRow(StreamWriter& w, std::int32_t id, const std::string& name, std::vector<std::int32_t> attrs = {},
                       std::int32_t note = 0) {
    // The two closing zeros are Parent and Later. No row count is written here: the caller must
    // put it in front of the first row, or the reader takes the first Id for the count.
    return w.Int32(id).String(name).Int32List(attrs).Int32(note).Int32(0).Int32(0);
}

// The stream starts at the row count, not at the table name, because Initialize is called directly
// without ReadCfg before it. Calling this twice in one test is a second load over the first, since
// nothing is reset in between.
void LoadNamed(Config::LoadErrors& errors, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, name] : rows)
        NamedRow(w, id, name);
    DataNamed::Initialize(*StreamOver(w), errors);
}

TEST_F(TablePattern, ATableNoLoadHasFilledBehavesAsEmpty) {
    EXPECT_FALSE(DataNamed::Loaded());
    EXPECT_EQ(DataNamed::Get(1), nullptr);
    EXPECT_TRUE(DataNamed::All().empty());
    EXPECT_TRUE(DataNamed::Filter([](const DataNamed&) { return true; }).empty());
    EXPECT_EQ(DataNamed::Test1(), nullptr);
    // Unbound names are reported at the end of Initialize, not by Resolve, so resolving a table
    // that was never loaded adds no message.
    DataNamed::Resolve(errors);
    EXPECT_TRUE(errors.Errors.empty());
    EXPECT_EQ(DataPair::Get(1, "a"), nullptr);
    EXPECT_EQ(DataPair::GetByCode(1), nullptr);
}

TEST_F(TablePattern, CountZeroReportsEveryNamedRowInDeclarationOrder) {
    // A negative count takes the same path as zero: no row is read, yet the table counts as loaded
    // and the check for unbound names still runs.
    for (const std::int32_t count : {0, -3}) {
        // Without this the second pass would find Loaded() already true from the first and prove
        // nothing about the negative count.
        Reset();
        Config::LoadErrors e;
        StreamWriter w;
        w.Int32(count);
        DataNamed::Initialize(*StreamOver(w), e);
        EXPECT_TRUE(DataNamed::Loaded());
        EXPECT_TRUE(DataNamed::All().empty());
        // A message about a missing name has no row to show, so the name stands in the row's place
        // and the two last fields, column and value, stay empty.
        EXPECT_EQ(Texts(e.Errors),
                  (std::vector<std::string>{"EnumNull, pattern.named, test1, , ", "EnumNull, pattern.named, JHZL_SUPER, , ",
                                            "EnumNull, pattern.named, Alpha, , "}));
        EXPECT_TRUE(e.Warns.empty());
    }
}

TEST_F(TablePattern, NamesBindTrimmedAndExactly) {
    // Blanks and other Unicode white space around a name bind; the key and
    // the row text keep them. Another letter case binds nothing.
    LoadNamed(errors, {{1, " \t test1\u3000"}, {2, "Jhzl_super"}, {3, ""}, {4, " \u00a0 "}, {5, "Alpha"}, {6, "Test1"}});
    ASSERT_NE(DataNamed::Test1(), nullptr);
    EXPECT_EQ(DataNamed::Test1()->Id, 1);
    EXPECT_EQ(DataNamed::Test1()->Ename, " \t test1\u3000");
    EXPECT_EQ(DataNamed::Alpha(), DataNamed::Get(5));
    EXPECT_EQ(DataNamed::JHZL_SUPER(), nullptr);
    EXPECT_EQ(Texts(errors.Warns), (std::vector<std::string>{"EnumDataAdd, pattern.named, (2,Jhzl_super,[],0,0,0), , ",
                                                             "EnumDataAdd, pattern.named, (6,Test1,[],0,0,0), , "}));
    // Only JHZL_SUPER is left without a row, because "Jhzl_super" in row 2 does not count as a
    // match.
    EXPECT_EQ(Texts(errors.Errors), (std::vector<std::string>{"EnumNull, pattern.named, JHZL_SUPER, , "}));
    EXPECT_EQ(DataNamed::All().size(), 6u);
}

TEST_F(TablePattern, TheLaterRowOfANameWins) {
    // Row 4 trims to the name row 1 already holds, so it takes over the binding and is reported
    // with its untrimmed text. The keys 1 and 4 differ, so both rows stay in the table.
    LoadNamed(errors, {{1, "JHZL_SUPER"}, {2, "test1"}, {3, "Alpha"}, {4, "JHZL_SUPER "}});
    EXPECT_EQ(DataNamed::JHZL_SUPER()->Id, 4);
    EXPECT_EQ(DataNamed::All().size(), 4u);
    EXPECT_EQ(Texts(errors.Errors), (std::vector<std::string>{"EnumDup, pattern.named, (4,JHZL_SUPER ,[],0,0,0), , "}));
}

TEST_F(TablePattern, ASecondLoadRebindsAndKeepsWhatItLacks) {
    LoadNamed(errors, {{1, "test1"}, {2, "JHZL_SUPER"}, {3, "Alpha"}});
    // Kept to compare after the second load, which brings no Alpha row. The read of its Id further
    // down relies on the first load's row still being alive.
    const DataNamed* firstAlpha = DataNamed::Alpha();
    Config::LoadErrors again;
    // Bindings outlive a load, so both names count as duplicates here although each occurs once in
    // this stream. Alpha is still bound from the first load, which is why no EnumNull is reported
    // for it.
    LoadNamed(again, {{10, "test1"}, {20, "JHZL_SUPER"}});
    EXPECT_EQ(Texts(again.Errors), (std::vector<std::string>{"EnumDup, pattern.named, (10,test1,[],0,0,0), , ",
                                                             "EnumDup, pattern.named, (20,JHZL_SUPER,[],0,0,0), , "}));
    EXPECT_EQ(DataNamed::Test1()->Id, 10);
    // The earlier row stays bound and alive, though no longer in the table.
    EXPECT_EQ(DataNamed::Alpha(), firstAlpha);
    EXPECT_EQ(DataNamed::Alpha()->Id, 3);
    EXPECT_EQ(DataNamed::Get(3), nullptr);
    EXPECT_EQ(DataNamed::All().size(), 2u);
}

TEST_F(TablePattern, ARepeatedKeyEndsTheLoadNamingTableAndKey) {
    StreamWriter w;
    w.Int32(3);
    NamedRow(w, 7, "test1");
    // The repeated key comes with a name of its own, so a row bound before the key check would
    // show up as Alpha. The load ends here and row 8 is never read.
    NamedRow(w, 7, "Alpha");
    NamedRow(w, 8, "JHZL_SUPER");
    try {
        DataNamed::Initialize(*StreamOver(w), errors);
        FAIL() << "no failure";
    } catch (const Config::DuplicateKeyError& e) {
        // The table name is put in front of the key failure's own text, so the message tells which
        // table's data holds the repeated key.
        EXPECT_STREQ(e.what(), "table pattern.named: An item with the same key has already been added. Key: 7");
    }
    // The rows before stay; the repeated one is neither listed nor bound,
    // and the unbound check never ran.
    EXPECT_EQ(DataNamed::All().size(), 1u);
    EXPECT_EQ(DataNamed::Test1()->Id, 7);
    EXPECT_EQ(DataNamed::Alpha(), nullptr);
    EXPECT_TRUE(errors.Errors.empty());
}

TEST_F(TablePattern, ARowCutShortPassesTheStreamFailureOn) {
    StreamWriter w;
    w.Int32(2);
    NamedRow(w, 1, "test1");
    w.Int32(2).String("Alpha").Int32(1);  // list count 1, no item
    EXPECT_THROW(DataNamed::Initialize(*StreamOver(w), errors), Config::EndOfStreamError);
    // Id and name of the second row were read before the stream ran out, but a row joins the table
    // only once all its columns are read, so just the first is listed.
    EXPECT_EQ(DataNamed::All().size(), 1u);
    EXPECT_EQ(DataNamed::Test1()->Id, 1);
}

TEST_F(TablePattern, ListReferencesKeepOneSlotPerKey) {
    StreamWriter f;
    // Two rows of one Int32 each, with the keys 1 and 3. Key 2 is left out so that a reference to
    // it fails.
    f.Int32(2).Int32(1).Int32(3);
    EffectorCfg::Common::DataFightattrs::Initialize(*StreamOver(f), errors);
    StreamWriter w;
    w.Int32(2);
    NamedRow(w, 5, "", {1, 2, 3}, 99);  // 2 missing; note 99 missing but nullable
    // The same missing key twice in one list gives two messages, one for each slot, not one for
    // each distinct key.
    NamedRow(w, 6, "", {2, 2}, 0);
    DataNamed::Initialize(*StreamOver(w), errors);
    // Initialize has already put messages for the unbound names into the fixture's errors, since
    // both rows have an empty name. A separate collector shows what Resolve alone reports.
    Config::LoadErrors resolveErrors;
    DataNamed::Resolve(resolveErrors);
    const DataNamed* row = DataNamed::Get(5);
    // RefAttrs runs parallel to Attrs: keys [1, 2, 3] become [row 1, null, row 3]. Dropping the
    // missing one would shift row 3 to index 1 and break lookups by the same index.
    ASSERT_EQ(row->RefAttrs.size(), 3u);
    EXPECT_EQ(row->RefAttrs[0], EffectorCfg::Common::DataFightattrs::Get(1));
    EXPECT_EQ(row->RefAttrs[1], nullptr);
    EXPECT_EQ(row->RefAttrs[2], EffectorCfg::Common::DataFightattrs::Get(3));
    EXPECT_EQ(row->NullableRefNote, nullptr);
    EXPECT_EQ(row->RefLater, nullptr);  // pending: its table is not in the schema yet
    EXPECT_EQ(Texts(resolveErrors.Errors),
              (std::vector<std::string>{"RefNull, pattern.named, (5,,[1, 2, 3],99,0,0), attrs, 2",
                                        "RefNull, pattern.named, (6,,[2, 2],0,0,0), attrs, 2",
                                        "RefNull, pattern.named, (6,,[2, 2],0,0,0), attrs, 2"}));
    // Resolving again builds the lists afresh and reports again.
    Config::LoadErrors again;
    DataNamed::Resolve(again);
    EXPECT_EQ(DataNamed::Get(5)->RefAttrs.size(), 3u);
    // One message for key 2 in row 5 plus two for row 6, the same three as the first time.
    EXPECT_EQ(again.Errors.size(), 3u);
}

TEST_F(TablePattern, NullableAndSelfReferences) {
    StreamWriter n;
    n.Int32(1).Int32(4).String("test4");
    EffectorCfg::Notify::DataSystemplainnote::Initialize(*StreamOver(n), errors);
    StreamWriter w;
    w.Int32(2);
    w.Int32(1).String("").Int32List({}).Int32(4).Int32(1).Int32(0);  // parent: itself
    // Note 5 has no row in the note table, which holds only key 4. For a nullable reference that
    // leaves a null pointer and adds no message. Parent 1 points back to the row before.
    w.Int32(2).String("").Int32List({}).Int32(5).Int32(1).Int32(0);
    DataNamed::Initialize(*StreamOver(w), errors);
    Config::LoadErrors resolveErrors;
    DataNamed::Resolve(resolveErrors);
    EXPECT_TRUE(resolveErrors.Errors.empty());
    EXPECT_EQ(DataNamed::Get(1)->NullableRefNote, EffectorCfg::Notify::DataSystemplainnote::Get(4));
    // A row can refer to itself because references are looked up in Resolve, a separate pass after
    // Initialize has put the rows in the table.
    EXPECT_EQ(DataNamed::Get(1)->NullableRefParent, DataNamed::Get(1));
    EXPECT_EQ(DataNamed::Get(2)->NullableRefNote, nullptr);
    EXPECT_EQ(DataNamed::Get(2)->NullableRefParent, DataNamed::Get(1));
}

TEST_F(TablePattern, GetAllAndFilterKeepStreamOrder) {
    // The keys are out of numeric order on purpose: a table that sorted by key would put 7, not 3,
    // at index 1.
    LoadNamed(errors, {{7, ""}, {3, ""}, {9, ""}});
    ASSERT_EQ(DataNamed::All().size(), 3u);
    EXPECT_EQ(DataNamed::All()[1]->Id, 3);
    EXPECT_EQ(&DataNamed::All(), &DataNamed::All());  // the table's own list
    EXPECT_EQ(DataNamed::Get(3), DataNamed::All()[1]);
    EXPECT_EQ(DataNamed::Get(4), nullptr);
    int calls = 0;
    const auto odd = DataNamed::Filter([&](const DataNamed& r) {
        ++calls;
        return r.Id != 3;
    });
    // The predicate runs once for each row, including the one it rejects.
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0]->Id, 7);
    EXPECT_EQ(odd[1]->Id, 9);
    EXPECT_TRUE(DataNamed::Filter([](const DataNamed&) { return false; }).empty());
}

TEST_F(TablePattern, RowTextJoinsTheColumnTexts) {
    StreamWriter w;
    w.Int32(2);
    w.Int32(7).String("ab").Bool(true).Int32List({1, 2}).Single(0.5f);
    // The list count of -1 reads as an empty list with no items behind it, so the Single follows
    // at once. One third prints with seven significant digits.
    w.Int32(8).String("").Byte(2).Int32(-1).Single(1.0f / 3.0f);  // any non-zero byte is true
    EffectorCfg::Pattern::DataText::Initialize(*StreamOver(w), errors);
    EXPECT_EQ(EffectorCfg::Pattern::DataText::Get(7)->ToString(), "(7,ab,True,[1, 2],0.5)");
    EXPECT_EQ(EffectorCfg::Pattern::DataText::Get(8)->ToString(), "(8,,True,[],0.3333333)");
    // The fixture's Reset does not name this table, so the test that fills it clears it itself.
    EffectorCfg::Pattern::DataText::_reset();
}

TEST_F(TablePattern, RowsCompareAndHashByKey) {
    LoadNamed(errors, {{42, "a"}});
    DataNamed other;
    other.Id = 42;
    other.Ename = "b";
    const DataNamed* row = DataNamed::Get(42);
    // The other row was never loaded and has another name; the equal Id alone decides.
    EXPECT_TRUE(row->Equals(&other));
    EXPECT_EQ(row->GetHashCode(), 42);
    other.Id = 43;
    EXPECT_FALSE(row->Equals(&other));
    EXPECT_FALSE(row->Equals(nullptr));
    // A row of another table type is unequal, whatever its columns hold.
    DataPair pair;
    EXPECT_FALSE(row->Equals(&pair));
}

TEST_F(TablePattern, CompositeKeysAndTheSecondIndex) {
    DataPair a;
    a.Left = 1;
    a.Right = "x";
    a.Code = 10;
    DataPair b = a;
    b.Right = "y";
    b.Code = 20;
    DataPair c = a;
    c.Left = 2;
    c.Right = "x";
    c.Code = 30;
    // Gives each row its own small values for the kind and nested columns. For d, copied from a
    // after a was filled, it replaces the pointers the copy would otherwise share with a.
    auto fill = [](DataPair& p) {
        p.Shape = std::make_shared<Shape::DataNoadd>();
        p.Holder = std::make_shared<EffectorCfg::Pattern::DataHolder>(0, std::make_shared<std::vector<std::shared_ptr<EffectorCfg::Pattern::DataShape>>>());
        p.Tint = std::make_shared<Tint::DataClear>();
    };
    fill(a), fill(b), fill(c);
    StreamWriter w;
    Config::Fixtures::WriteRows(w, std::vector<const DataPair*>{&a, &b, &c});
    DataPair::Initialize(*StreamOver(w), errors);
    // The rows share single key columns: a and b have Left 1, a and c have Right "x". Looking up
    // by one column alone could return the wrong row, and (2, "y") must find nothing although both
    // parts occur.
    EXPECT_EQ(DataPair::Get(1, "y")->Code, 20);
    EXPECT_EQ(DataPair::Get(2, "x")->Code, 30);
    EXPECT_EQ(DataPair::Get(2, "y"), nullptr);
    EXPECT_EQ(DataPair::GetByCode(10), DataPair::Get(1, "x"));
    EXPECT_EQ(DataPair::GetByCode(11), nullptr);
    // The key's hash is the sum of its columns' hashes.
    const DataPair::LeftRightKey k(1, "x");
    // An Int32 hashes to its own value, so the first term is 1, the Left column.
    EXPECT_EQ(k.GetHashCode(), Config::HashAdd(1, Config::HashOf(std::string("x"))));
    EXPECT_EQ(DataPair::Get(1, "x")->GetHashCode(), k.GetHashCode());
    EXPECT_TRUE(k.Equals(DataPair::LeftRightKey(1, "x")));
    EXPECT_FALSE(k.Equals(DataPair::LeftRightKey(1, "X")));
    EXPECT_EQ(k.ToString(), "EffectorCfg.Pattern.DataPair.LeftRightKey");
    // A repeated code fails after the row reached `all`.
    DataPair d = a;
    // The key (9, "x") is new, so the row passes the primary key check and fails only on code 10,
    // which it shares with a. The code index keeps pointing to a. The list holds two rows, not
    // five, because this load replaced the first three.
    d.Left = 9;
    fill(d);
    StreamWriter w2;
    Config::Fixtures::WriteRows(w2, std::vector<const DataPair*>{&a, &d});
    EXPECT_THROW(DataPair::Initialize(*StreamOver(w2), errors), Config::DuplicateKeyError);
    EXPECT_EQ(DataPair::All().size(), 2u);
    EXPECT_EQ(DataPair::GetByCode(10)->Left, 1);
}

// A one-row pattern.pair table by hand: the columns before Shape, the
// shape's kind name and bytes as given, then every later column empty.
StreamWriter PairRow(const std::string& kind, const std::vector<std::uint8_t>& shapeBytes) {
    StreamWriter w;
    w.Int32(1);
    w.Int32(1).String("r").Int32(1).Bool(true).Single(0.5f).Int64(-1);
    // The shape's bytes carry no length in front. The reader must consume exactly these, or every
    // column after Shape is read from the wrong place.
    w.String(kind).Raw(std::string(shapeBytes.begin(), shapeBytes.end()));
    w.Int32(0).Int32(0).Int32(0);          // Shapes, ShapeMap, Counts
    // A nested record is written in line without a count of its own: the Buddy key, then the count
    // of the Inner list.
    w.Int32(0).Int32(0);                   // Holder: Buddy, Inner
    w.Int32(0);                            // Points
    w.String("Red").Int32(3);              // Tint
    w.Int32(2).String("a").String("b c");  // Tags
    return w;
}

TEST_F(TablePattern, KindNamesPickTheirRecord) {
    struct Case {
        const char* name;                // Kind name written.
        std::vector<std::uint8_t> body;  // Bytes after it.
        const char* text;                // The shape's text.
    };
    StreamWriter box;
    // An Int32, a list with its count, then the three Singles of the nested Vec3, with nothing
    // written between them.
    box.Int32(4).Int32List({1, 2}).Single(1).Single(2.5f).Single(-3);
    StreamWriter dot;
    dot.Int32(-7);
    StreamWriter marker;
    marker.String("a/b");
    const Case cases[] = {
        {"Box", box.bytes(), "(4,[1, 2],(1,2.5,-3))"},
        {"Dot", dot.bytes(), "(-7)"},
        {"Marker", marker.bytes(), "(a/b)"},
        {"NoAdd", {}, "EffectorCfg.Pattern.Shape.DataNoadd"},
        {"", {}, "EffectorCfg.Pattern.Shape.DataNoadd"},  // the empty name reads as NoAdd
    };
    for (const Case& c : cases) {
        Reset();
        StreamWriter w = PairRow(c.name, c.body);
        auto s = StreamOver(w);
        DataPair::Initialize(*s, errors);
        // No bytes left, together with the right Tint and Tags below, shows that the kind read its
        // own columns and no more.
        EXPECT_EQ(tabletest::BytesLeft(*s), 0u) << c.name;
        ASSERT_EQ(DataPair::All().size(), 1u) << c.name;
        const DataPair* p = DataPair::All()[0];
        ASSERT_NE(p->Shape, nullptr) << c.name;
        EXPECT_EQ(p->Shape->ToString(), c.text);
        EXPECT_EQ(p->Tint->ToString(), "(3)");
        EXPECT_EQ(Config::ValueText(p->Tags), "[a, b c]");
    }
}

TEST_F(TablePattern, AnUnmatchedKindIsAbsentAndReadsNothingMore) {
    // The shape's own columns are not there: reading goes on with the next
    // column, so the rest of the row reads right.
    for (const char* name : {"box", " Box", "Box ", "Broken", "DisableDrop"}) {
        Reset();
        // Must exist before Initialize runs, since the message about the unmatched kind is logged
        // during the load.
        engine::LogCapture log;
        StreamWriter w;
        const std::vector<std::uint8_t> row = PairRow(name, {}).Take();
        w.String("pattern.pair").Raw(std::string(row.begin(), row.end()));
        auto s = StreamOver(w);
        // ReadCfg consumes the table name and makes it the stream's current table, which is where
        // the log message checked below can take "pattern.pair" from.
        ASSERT_EQ(s->ReadCfg(), "pattern.pair");
        DataPair::Initialize(*s, errors);
        const DataPair* p = DataPair::All().at(0);
        EXPECT_EQ(p->Shape, nullptr) << name;
        EXPECT_EQ(Config::ValueText(p->Tags), "[a, b c]") << name;
        EXPECT_TRUE(log.Contains("column Shape")) << name;
        EXPECT_TRUE(log.Contains("\"pattern.pair\"")) << name;
        // Resolve and text step over the absent value.
        Config::LoadErrors resolveErrors;
        DataPair::Resolve(resolveErrors);
        // The absent shape prints as empty text, seen as the two commas in a row after -1.
        EXPECT_EQ(p->ToString(), "(1,r,1,True,0.5,-1,,[],{},{},(0,[]),[],(3),[a, b c])");
    }
    // Equality and hash of an absent value: equal only to another absent one.
    const std::shared_ptr<EffectorCfg::Pattern::DataShape> none, dot = std::make_shared<Shape::DataDot>(0);
    EXPECT_TRUE(Config::ColumnEquals(none, none));
    EXPECT_FALSE(Config::ColumnEquals(none, dot));
    EXPECT_FALSE(Config::ColumnEquals(dot, none));
    EXPECT_EQ(Config::HashOf(none), 0);
}

TEST_F(TablePattern, KindRecordsCompareByValueAndListsByIdentity) {
    const Shape::DataDot d1(5), d2(5), d3(6);
    EXPECT_TRUE(d1.Equals(&d2));
    EXPECT_FALSE(d1.Equals(&d3));
    EXPECT_EQ(d1.GetHashCode(), 5);
    const Shape::DataNoadd n1, n2;
    const Tint::DataClear clear;
    EXPECT_TRUE(n1.Equals(&n2));
    EXPECT_EQ(n1.GetHashCode(), n2.GetHashCode());
    // The record type counts as well as the columns, so a NoAdd and a Clear differ.
    EXPECT_FALSE(n1.Equals(&clear));
    EXPECT_EQ(clear.ToString(), "EffectorCfg.Pattern.Tint.DataClear");
    // Same bytes read twice: scalar kinds equal, kinds with lists not.
    StreamWriter w;
    w.String("Box").Int32(1).Int32List({}).Single(0).Single(-0.0f).Single(0);
    w.String("Box").Int32(1).Int32List({}).Single(0).Single(0).Single(0);
    w.String("Marker").String("m").String("Marker").String("m");
    auto s = StreamOver(w);
    const auto b1 = EffectorCfg::Pattern::DataShape::_create(*s);
    const auto b2 = EffectorCfg::Pattern::DataShape::_create(*s);
    const auto m1 = EffectorCfg::Pattern::DataShape::_create(*s);
    const auto m2 = EffectorCfg::Pattern::DataShape::_create(*s);
    // Each read builds a new list object, and lists compare by identity, so these boxes differ
    // although both lists are empty. Markers hold only a string and compare equal.
    EXPECT_FALSE(b1->Equals(b2.get()));
    EXPECT_TRUE(m1->Equals(m2.get()));
    EXPECT_EQ(m1->GetHashCode(), m2->GetHashCode());
    // The nested Vec3 inside them is equal by value, -0 and 0 alike.
    const auto* box1 = dynamic_cast<const Shape::DataBox*>(b1.get());
    const auto* box2 = dynamic_cast<const Shape::DataBox*>(b2.get());
    EXPECT_TRUE(box1->Offset->Equals(box2->Offset.get()));
    // 0 and -0 compare equal but have different bits, so hashing the raw bits would give equal
    // records different hashes.
    EXPECT_EQ(box1->Offset->GetHashCode(), box2->Offset->GetHashCode());
    // A record built around the same list object equals its twin.
    auto notes = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1});
    const Shape::DataBox x(1, notes, nullptr), y(1, notes, nullptr);
    EXPECT_TRUE(x.Equals(&y));
}

TEST_F(TablePattern, KindTypeIsTheKindTablesNamedRow) {
    const Shape::DataBox box;
    EXPECT_EQ(box.type(), nullptr);
    StreamWriter w;
    w.Int32(2).Int32(1).String(" Box ").Int32(2).String("Dot");
    DataShapetype::Initialize(*StreamOver(w), errors);
    // The box was made before the kind table was loaded and still finds its row now, so type()
    // looks the row up when called and does not store it at construction.
    ASSERT_NE(box.type(), nullptr);
    EXPECT_EQ(box.type()->Id, 1);
    EXPECT_EQ(Shape::DataDot().type()->Id, 2);
    // The table has no Marker row, so this kind has no type even though the table is loaded.
    EXPECT_EQ(Shape::DataMarker().type(), nullptr);
    EXPECT_EQ(std::string(box.KindName()), "Box");
}

TEST_F(TablePattern, NestedAndKindRecordsResolveWithTheirOwnContext) {
    StreamWriter f;
    f.Int32(1).Int32(1);
    EffectorCfg::Common::DataFightattrs::Initialize(*StreamOver(f), errors);
    StreamWriter a;
    a.Int32(1).String("present");
    EffectorCfg::Asset::DataAssets::Initialize(*StreamOver(a), errors);

    DataPair p;
    p.Left = 1;
    p.Right = "missing";
    using Shapes = std::vector<std::shared_ptr<EffectorCfg::Pattern::DataShape>>;
    // Of the two notes, key 1 is loaded above and 5 is not, so this box gives one resolved slot
    // and one message.
    p.Shape = std::make_shared<Shape::DataBox>(2, std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 5}),
                                               std::make_shared<EffectorCfg::DataVec3>(1, 2, 3));
    p.Shapes = std::make_shared<Shapes>(Shapes{std::make_shared<Shape::DataMarker>("present"),
                                               std::make_shared<Shape::DataMarker>("gone")});
    p.ShapeMap = std::make_shared<Config::KeyedList<std::int32_t, std::shared_ptr<EffectorCfg::Pattern::DataShape>>>();
    p.ShapeMap->Add(2, std::make_shared<Shape::DataDot>(0));
    // Added after key 2, so that the expected text {2=(0), 1=(m)} shows insertion order, not key
    // order.
    p.ShapeMap->Add(1, std::make_shared<Shape::DataMarker>("m"));
    p.Counts = std::make_shared<Config::KeyedList<std::int32_t, std::int32_t>>();
    p.Counts->Add(3, 4);
    p.Holder = std::make_shared<EffectorCfg::Pattern::DataHolder>(
        8, std::make_shared<Shapes>(Shapes{std::make_shared<Shape::DataMarker>("deep")}));
    p.Points = std::make_shared<std::vector<std::shared_ptr<EffectorCfg::DataVec3>>>();
    p.Tint = std::make_shared<Tint::DataRed>(1);
    StreamWriter w;
    Config::Fixtures::WriteRows(w, std::vector<const DataPair*>{&p});
    DataPair::Initialize(*StreamOver(w), errors);
    DataPair::Resolve(errors);
    // The row's own reference comes first, then the nested ones in column order, and Holder
    // reports its buddy before its inner shapes. Each nested message names the kind or record and
    // prints that record's text, not the pair row. An exact match also shows that the three loads
    // before added no message.
    EXPECT_EQ(Texts(errors.Errors),
              (std::vector<std::string>{
                  "RefNull, pattern.pair, (1,missing,0,False,0,0,(2,[1, 5],(1,2,3)),[(present), (gone)],{2=(0), 1=(m)},"
                  "{3=4},(8,[(deep)]),[],(1),[]), right, missing",
                  "RefNull, Box, (2,[1, 5],(1,2,3)), notes, 5", "RefNull, Marker, (gone), asset, gone",
                  "RefNull, Marker, (m), asset, m", "RefNull, pattern.Holder, (8,[(deep)]), buddy, 8",
                  "RefNull, Marker, (deep), asset, deep"}));
    // The loaded row is a new object read back from the bytes; the references are set on it and
    // its nested records, not on p.
    const DataPair* row = DataPair::All().at(0);
    const auto* box = dynamic_cast<const Shape::DataBox*>(row->Shape.get());
    ASSERT_EQ(box->RefNotes.size(), 2u);
    EXPECT_EQ(box->RefNotes[0], EffectorCfg::Common::DataFightattrs::Get(1));
    const auto* kept = dynamic_cast<const Shape::DataMarker*>((*row->Shapes)[0].get());
    EXPECT_EQ(kept->RefAsset, EffectorCfg::Asset::DataAssets::Get("present"));
}

TEST_F(TablePattern, TheWritersMirrorTheReaders) {
    DataNamed n;
    n.Id = 3;
    n.Ename = "Alpha";
    n.Attrs = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 5});
    n.Note = 6;
    n.Parent = 7;
    n.Later = 8;
    StreamWriter w;
    Config::Fixtures::WriteRows(w, std::vector<const DataNamed*>{&n});
    StreamWriter hand;
    hand.Int32(1);
    hand.Int32(3).String("Alpha").Int32List({4, 5}).Int32(6).Int32(7).Int32(8);
    // WriteRows puts the row count in front itself, hence the leading 1 in the bytes written by
    // hand. Comparing bytes catches a column order wrong in both writer and reader, which reading
    // back alone would miss.
    EXPECT_EQ(w.bytes(), hand.bytes());
    DataNamed::Initialize(*StreamOver(w), errors);
    EXPECT_EQ(DataNamed::Alpha()->ToString(), "(3,Alpha,[4, 5],6,7,8)");
}

}  // namespace
