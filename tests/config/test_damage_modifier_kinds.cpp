// The two damage-modifier families, read from bytes written by hand: every
// attack-add and damage-percent-add kind with what it takes from the
// stream, its text, its kind-table row, equality and hash; the kind tables'
// named rows; and the one kind that links a reference.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/buff/DataAddattackby.h"
#include "config/buff/DataAddattackbytype.h"
#include "config/buff/DataAdddamagepercentby.h"
#include "config/buff/DataAdddamagepercentbytype.h"
#include "config/buff/DataRealdamageadd.h"
#include "config/buff/addattackby/DataReceiverattrs.h"
#include "config/buff/addattackby/DataSenderattrs.h"
#include "config/common/DataFightattrs.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Buff::DataAddattackby;
using EffectorCfg::Buff::DataAddattackbytype;
using EffectorCfg::Buff::DataAdddamagepercentby;
using EffectorCfg::Buff::DataAdddamagepercentbytype;
using tabletest::BytesLeft;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// A new fixture is made for each test, so errors starts empty, unlike the static collector of the
// dispatcher.
class DamageModifierKinds : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors errors;
};

// A kind table (Id, Name, Desc, PList) of the given names, ids from 1.
template <class T>
void LoadKindTable(Config::LoadErrors& errors, const Strings& names) {
    // The stream starts at the row count, without a table name, because Initialize is called
    // directly and not through the dispatcher. The last column is a list of one string, written as
    // its count and then "p", so the first row prints as (1,name,desc,[p]). Names are written as
    // given, including blanks and duplicates.
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(names.size()));
    std::int32_t id = 1;
    for (const std::string& n : names) {
        w.Int32(id++).String(n).String("desc");
        w.Int32(1).String("p");
    }
    T::Initialize(*StreamOver(w), errors);
}

template <class T>
Strings AllNames() {
    return Strings(T::NamedRowNames(), T::NamedRowNames() + T::kNamedRowCount);
}

void LoadFightAttrs(Config::LoadErrors& errors, const std::vector<std::int32_t>& ids) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(ids.size()));
    for (std::int32_t id : ids)
        w.Int32(id);
    // Reports go to the errors passed in. The stream is a temporary that is gone after this
    // statement, so the table cannot go on reading from it later.
    EffectorCfg::Common::DataFightattrs::Initialize(*StreamOver(w), errors);
}

// One kind as a case: its columns are int32s, with two int32 lists after
// the first for the attribute kinds.
struct KindCase {
    bool attack;                     // Attack-add, else damage-percent-add.
    std::string name;                // The kind name in the stream.
    std::vector<std::int32_t> ints;  // The int32 columns in order.
    bool lists;                      // Two lists ([1, 2] and [10, 20]) after the first int32.
    std::string className;           // The dotted full class name.
    std::string text;                // Its text.
};

// Writes the kind name and then the columns. With lists set, 50 becomes 50, [1, 2], [10, 20]; a
// case with lists therefore needs at least one int, or the lists would not be written.
void WriteKind(StreamWriter& w, const KindCase& c) {
    w.String(c.name);
    for (std::size_t i = 0; i < c.ints.size(); ++i) {
        w.Int32(c.ints[i]);
        if (c.lists && i == 0) w.Int32List({1, 2}).Int32List({10, 20});
    }
}

std::shared_ptr<Config::Object> ReadKind(const KindCase& c, Config::Stream& s) {
    if (c.attack) return DataAddattackby::_create(s, "Add");
    return DataAdddamagepercentby::_create(s, "DamageAddPercent");
}

// The vector is static so that callers get the same elements on every call; the pairwise check
// below tells a case from the others by address. NoAdd has no columns and prints as its full class
// name. The attack family has 11 cases and the percent family 8.
const std::vector<KindCase>& Cases() {
    const std::string a = "EffectorCfg.Buff.Addattackby.", p = "EffectorCfg.Buff.Adddamagepercentby.";
    static const std::vector<KindCase> cases = {
        {true, "DirectAdd", {100}, false, a + "DataDirectadd", "(100)"},
        {true, "CostSenderHp", {1, 2, 3}, false, a + "DataCostsenderhp", "(1,2,3)"},
        {true, "SenderCurHp", {4, -5}, false, a + "DataSendercurhp", "(4,-5)"},
        {true, "SenderCurMp", {6, 7}, false, a + "DataSendercurmp", "(6,7)"},
        {true, "CostSenderMp", {30, 50, 10}, false, a + "DataCostsendermp", "(30,50,10)"},
        {true, "CostSenderCurHp", {8, 9, 10}, false, a + "DataCostsendercurhp", "(8,9,10)"},
        {true, "CostSenderCurMp", {11, 12, 13}, false, a + "DataCostsendercurmp", "(11,12,13)"},
        {true, "NoAdd", {}, false, a + "DataNoadd", a + "DataNoadd"},
        {true, "SenderCritical", {14, 15, 16}, false, a + "DataSendercritical", "(14,15,16)"},
        {true, "SenderAttrs", {50}, true, a + "DataSenderattrs", "(50,[1, 2],[10, 20])"},
        {true, "ReceiverAttrs", {60}, true, a + "DataReceiverattrs", "(60,[1, 2],[10, 20])"},
        {false, "SenderCurMpRate", {1, 2}, false, p + "DataSendercurmprate", "(1,2)"},
        {false, "CostSenderMp", {30, 50, 10}, false, p + "DataCostsendermp", "(30,50,10)"},
        {false, "ReceiverCurHpRate", {100, 20}, false, p + "DataReceivercurhprate", "(100,20)"},
        {false, "SenderLossHpRate", {3, 4}, false, p + "DataSenderlosshprate", "(3,4)"},
        {false, "ReceiverLossHpRate", {5, 6}, false, p + "DataReceiverlosshprate", "(5,6)"},
        {false, "NoAdd", {}, false, p + "DataNoadd", p + "DataNoadd"},
        {false, "ReceiverLossMpRate", {7, 8}, false, p + "DataReceiverlossmprate", "(7,8)"},
        {false, "SenderLossMpRate", {9, -10}, false, p + "DataSenderlossmprate", "(9,-10)"},
    };
    return cases;
}

TEST_F(DamageModifierKinds, EveryKindReadsItsColumnsPrintsAndFindsItsRow) {
    // Both kind tables are filled before any value is read, so that type() has a row to find for
    // each kind.
    LoadKindTable<DataAddattackbytype>(errors, AllNames<DataAddattackbytype>());
    LoadKindTable<DataAdddamagepercentbytype>(errors, AllNames<DataAdddamagepercentbytype>());
    ASSERT_TRUE(errors.Errors.empty()) << Texts(errors.Errors).front();
    ASSERT_TRUE(errors.Warns.empty());
    std::size_t attack = 0, percent = 0;
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.className);
        StreamWriter w;
        WriteKind(w, c);
        // These four bytes have to be left over after the read. A kind that took a column too few
        // or too many would leave another number.
        w.Int32(77);  // what follows the value
        const tabletest::Bytes bytes = w.Take();
        auto s = StreamOver({bytes});
        const auto first = ReadKind(c, *s);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(BytesLeft(*s), 4u);
        EXPECT_STREQ(first->FullName(), c.className.c_str());
        EXPECT_EQ(first->ToString(), c.text);
        // The hash of a kind made of int columns is their plain sum: (30,50,10) gives 90 and
        // (4,-5) gives -1. Kinds with lists are left out of that check.
        std::int32_t sum = 0;
        for (std::int32_t v : c.ints)
            sum += v;
        if (c.attack) {
            ++attack;
            const auto& k = static_cast<const DataAddattackby&>(*first);
            EXPECT_EQ(k.KindName(), c.name);
            ASSERT_NE(k.type(), nullptr);
            EXPECT_EQ(k.type()->Name, c.name);
        } else {
            ++percent;
            const auto& k = static_cast<const DataAdddamagepercentby&>(*first);
            EXPECT_EQ(k.KindName(), c.name);
            ASSERT_NE(k.type(), nullptr);
            EXPECT_EQ(k.type()->Name, c.name);
        }
        // A second reading of the same bytes: equal and hashing alike unless
        // a list is involved, lists going by identity.
        auto again = StreamOver({bytes});
        const auto second = ReadKind(c, *again);
        EXPECT_TRUE(first->Equals(first.get()));
        EXPECT_FALSE(first->Equals(nullptr));
        // A value with lists equals itself but not a second reading of the same bytes, because
        // each reading makes its own list objects. Comparing list contents would break this
        // expectation.
        EXPECT_EQ(first->Equals(second.get()), !c.lists);
        if (!c.lists && !c.ints.empty()) {
            EXPECT_EQ(first->GetHashCode(), sum);
        }
        // Without columns there is no sum to expect, so the test asks just that two readings agree
        // on the hash.
        if (c.ints.empty()) {
            EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
        }
        // No kind equals a kind of another class, namesakes included.
        for (const KindCase& other : Cases()) {
            // The case itself is skipped, since a second reading of it may well be equal. The
            // other 18 must differ, even where the columns match, as with the two CostSenderMp
            // cases.
            if (&other == &c) continue;
            StreamWriter ow;
            WriteKind(ow, other);
            auto os = StreamOver(ow);
            EXPECT_FALSE(first->Equals(ReadKind(other, *os).get())) << other.className;
        }
    }
    // Ties the case list to the number of kinds in each family, so a new kind fails here until it
    // gets a case.
    EXPECT_EQ(attack, DataAddattackby::kKindCount);
    EXPECT_EQ(percent, DataAdddamagepercentby::kKindCount);
}

TEST_F(DamageModifierKinds, NoAddAndTheEmptyNameReadAsNoAddAndOtherSpellingsAsAbsent) {
    for (const bool attack : {true, false}) {
        const std::string ns =
            attack ? "EffectorCfg.Buff.Addattackby." : "EffectorCfg.Buff.Adddamagepercentby.";
        // Reads one value of the chosen family from a name followed by an Int32. The four bytes of
        // that number must remain both when a value comes back and when the result is null.
        const auto read = [&](const std::string& name) {
            auto s = StreamOver(StreamWriter().String(name).Int32(5));
            auto v = attack ? std::shared_ptr<Config::Object>(DataAddattackby::_create(*s, "Add"))
                            : std::shared_ptr<Config::Object>(DataAdddamagepercentby::_create(*s, "Add"));
            EXPECT_EQ(BytesLeft(*s), 4u) << name;  // nothing read after the name
            return v;
        };
        for (const char* name : {"NoAdd", ""}) {
            const auto v = read(name);
            ASSERT_NE(v, nullptr) << name;
            EXPECT_STREQ(v->FullName(), (ns + "DataNoadd").c_str());
            EXPECT_TRUE(v->Equals(read("NoAdd").get()));
            EXPECT_EQ(v->GetHashCode(), read("").get()->GetHashCode());
        }
        // A kind name in the stream has to match exactly: neither case nor surrounding blanks are
        // forgiven. The names in the kind tables are treated differently, as their blanks are
        // trimmed.
        for (const char* name : {"noadd", " NoAdd", "NoAdd ", "NOADD"})
            EXPECT_EQ(read(name), nullptr) << name;
    }
    // Kinds of the attack-add family that the other family lacks.
    auto s = StreamOver(StreamWriter().String("DirectAdd").Int32(100));
    EXPECT_EQ(DataAdddamagepercentby::_create(*s, "DamageAddPercent"), nullptr);
    // An unknown kind gives null after its name alone has been read. Its columns stay in the
    // stream, so whatever is read next starts at the 100.
    EXPECT_EQ(BytesLeft(*s), 4u);
}

TEST_F(DamageModifierKinds, CostSenderMpOfEachFamilyPrintsAlikeButIsNotEqual) {
    StreamWriter w;
    w.String("CostSenderMp").Int32(30).Int32(50).Int32(10);
    const tabletest::Bytes bytes = w.Take();
    // Each family reads the same bytes through its own stream, so the class is all that can tell
    // the two values apart.
    auto a = StreamOver({bytes});
    auto p = StreamOver({bytes});
    const auto attack = DataAddattackby::_create(*a, "Add");
    const auto percent = DataAdddamagepercentby::_create(*p, "DamageAddPercent");
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(attack->ToString(), "(30,50,10)");
    EXPECT_EQ(percent->ToString(), "(30,50,10)");
    EXPECT_FALSE(attack->Equals(percent.get()));
    EXPECT_FALSE(percent->Equals(attack.get()));
    EXPECT_STREQ(attack->FullName(), "EffectorCfg.Buff.Addattackby.DataCostsendermp");
    EXPECT_STREQ(percent->FullName(), "EffectorCfg.Buff.Adddamagepercentby.DataCostsendermp");
}

TEST_F(DamageModifierKinds, OnlyReceiverAttrsLinksItsAttributes) {
    LoadFightAttrs(errors, {3, 4});
    StreamWriter w;
    // 99 has no row and 3 is listed twice, which covers a missing and a repeated attribute in one
    // list. Both kinds get the same columns, so a difference after resolving comes from the kind.
    w.String("ReceiverAttrs").Int32(50).Int32List({3, 99, 3}).Int32List({1});
    w.String("SenderAttrs").Int32(50).Int32List({3, 99, 3}).Int32List({1});
    auto s = StreamOver(w);
    const auto receiver = DataAddattackby::_create(*s, "Add");
    const auto sender = DataAddattackby::_create(*s, "Add");
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(sender, nullptr);
    receiver->_resolve(errors);
    sender->_resolve(errors);
    const auto& r = static_cast<const EffectorCfg::Buff::Addattackby::DataReceiverattrs&>(*receiver);
    const auto* row3 = EffectorCfg::Common::DataFightattrs::Get(3);
    ASSERT_NE(row3, nullptr);
    // The links run parallel to the attribute list: a missing row leaves a null in its place, so
    // positions still match, and the repeated 3 gives the same row twice.
    EXPECT_EQ(r.RefAttrs, (std::vector<const EffectorCfg::Common::DataFightattrs*>{row3, nullptr, row3}));
    // One error for two resolved values: the sender holds the same 99 but does not look it up.
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, ReceiverAttrs, (50,[3, 99, 3],[1]), attrs, 99"});
    // Resolving again builds the list anew and reports again.
    receiver->_resolve(errors);
    // Three entries and not six, because the old links are thrown away first. The error list is
    // not cleared, so 99 is in it twice.
    EXPECT_EQ(r.RefAttrs.size(), 3u);
    EXPECT_EQ(errors.Errors.size(), 2u);
}

TEST_F(DamageModifierKinds, TheRealDamageAddResolvesItsAttackAddAndPrintsIt) {
    LoadFightAttrs(errors, {3});
    StreamWriter w;
    // Three records follow one another, each an attack-add value and then a number. The last can
    // be read to its end just because "Unknown" is followed by no columns: the name is consumed
    // and 42 is next.
    w.String("ReceiverAttrs").Int32(5).Int32List({8}).Int32List({}).Int32(40);
    w.String("").Int32(41);
    w.String("Unknown").Int32(42);
    auto s = StreamOver(w);
    const auto linked = EffectorCfg::Buff::DataRealdamageadd::_create(*s);
    const auto none = EffectorCfg::Buff::DataRealdamageadd::_create(*s);
    const auto absent = EffectorCfg::Buff::DataRealdamageadd::_create(*s);
    EXPECT_EQ(BytesLeft(*s), 0u);
    EXPECT_EQ(linked->ToString(), "((5,[8],[]),40)");
    EXPECT_EQ(none->ToString(), "(EffectorCfg.Buff.Addattackby.DataNoadd,41)");
    // A missing attack-add value prints as nothing before the comma, which keeps it apart from
    // NoAdd, printed as its class name.
    EXPECT_EQ(absent->ToString(), "(,42)");
    EXPECT_EQ(absent->Add, nullptr);
    // Resolving has to cope with a record whose Add is null. Of the three, the one with attribute
    // 8 reports an error, since the table holds just row 3.
    for (auto* r : {linked.get(), none.get(), absent.get()})
        r->_resolve(errors);
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, ReceiverAttrs, (5,[8],[]), attrs, 8"});
    // The hash is the attack-add value's plus the number; absent counts 0.
    EXPECT_EQ(absent->GetHashCode(), 42);
    // Two NoAdd values hash alike, but the number itself is not fixed here, so it is taken from
    // the value.
    EXPECT_EQ(none->GetHashCode(), none->Add->GetHashCode() + 41);
}

TEST_F(DamageModifierKinds, KindTablesBindTrimmedNamesAndReportTheRest) {
    // The ids run from 1 to 4. Row 1 binds after its blanks are trimmed, row 2 differs in case and
    // gives a warning as an extra name, and rows 3 and 4 claim the same name, which is an error.
    LoadKindTable<DataAddattackbytype>(errors, {" SenderAttrs ", "senderattrs", "DirectAdd", "DirectAdd"});
    EXPECT_EQ(Texts(errors.Warns), Strings{"EnumDataAdd, buff.addattackbytype, (2,senderattrs,desc,[p]), , "});
    // The duplicate is found while the rows are read, so it comes before the names that turn out
    // to have no row. Those follow in the order of NamedRowNames().
    Strings expected = {"EnumDup, buff.addattackbytype, (4,DirectAdd,desc,[p]), , "};
    for (const std::string& name : AllNames<DataAddattackbytype>())
        if (name != "SenderAttrs" && name != "DirectAdd")
            expected.push_back("EnumNull, buff.addattackbytype, " + name + ", , ");
    EXPECT_EQ(Texts(errors.Errors), expected);
    EXPECT_EQ(DataAddattackbytype::SenderAttrs(), DataAddattackbytype::Get(1));
    // Of two rows with the same name the later one is bound, here the one with id 4.
    EXPECT_EQ(DataAddattackbytype::DirectAdd(), DataAddattackbytype::Get(4));
    EXPECT_EQ(DataAddattackbytype::Get(2)->Name, "senderattrs");
    // A row that binds no name, or loses its name to a later one, is still kept in the table.
    EXPECT_EQ(DataAddattackbytype::All().size(), 4u);

    // Without a "NoAdd" row the other family's NoAdd has no row.
    Config::LoadErrors other;
    // The full list minus one name leaves exactly one error, which goes to a collector of its own
    // so that the errors above do not mix in.
    Strings names = AllNames<DataAdddamagepercentbytype>();
    std::erase(names, "NoAdd");
    LoadKindTable<DataAdddamagepercentbytype>(other, names);
    EXPECT_EQ(Texts(other.Errors), Strings{"EnumNull, buff.adddamagepercentbytype, NoAdd, , "});
    auto s = StreamOver(StreamWriter().String("NoAdd"));
    // The value is still created, as reading it does not depend on the kind table; just the lookup
    // of its row comes back null.
    EXPECT_EQ(DataAdddamagepercentby::_create(*s, "DamageAddPercent")->type(), nullptr);
}

}  // namespace
