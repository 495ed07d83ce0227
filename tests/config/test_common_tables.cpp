// The shared nested records and the tables of the modules common, asset,
// notify and chat, read from bytes written by hand (not by the generated
// writers, which share the schema with the readers and would share its
// mistakes).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/chat/DataBulletinfo.h"
#include "config/common/DataAssets.h"
#include "config/common/DataAttr.h"
#include "config/common/DataCamerainfo.h"
#include "config/common/DataConfig.h"
#include "config/common/DataEffectres.h"
#include "config/common/DataElementattr.h"
#include "config/common/DataFightattr.h"
#include "config/common/DataFightattrs.h"
#include "config/common/DataRevivetimerange.h"
#include "config/common/DataRolebrief.h"
#include "config/common/DataSystemplainnote.h"
#include "config/common/DataVec3.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Asset::DataAssets;
using EffectorCfg::Asset::DataEffectres;
using EffectorCfg::Chat::DataBulletinfo;
using EffectorCfg::Common::DataConfig;
using EffectorCfg::Common::DataFightattrs;
using EffectorCfg::Notify::DataSystemplainnote;
using tabletest::BytesLeft;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// Holds what the tests share. Rows are loaded through static functions of the table classes, so
// they outlive a test and would leak into the next one; the reset before and after each test stops
// that in both directions. The `errors` list needs no reset, because gtest builds a new fixture
// object for every test.
class CommonTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors errors;
};

// Reads one record with `read` from `bytes` followed by three spare bytes
// and returns how many bytes it took.
template <class Read>
std::size_t Consumed(StreamWriter& w, Read&& read) {
    // The size is taken before the spare bytes go in. A reader that takes exactly its record
    // leaves three bytes, so the result equals the size, as in 24 + 3 - 3 = 24 for a camera
    // record. A reader that goes one to three bytes too far gives a larger number, and one that
    // stops early gives a smaller one.
    const std::size_t size = w.size();
    w.Raw("xyz");
    auto s = StreamOver(w);
    read(*s);
    return size + 3 - BytesLeft(*s);
}

TEST_F(CommonTables, NestedRecordsReadTheirColumnsInPlace) {
    StreamWriter attr;
    // Distinct values in column order, so that two swapped columns change the printed text.
    // Twenty-five columns of four bytes make the 100 bytes expected.
    for (int i = 1; i <= 25; ++i)
        attr.Int32(i);
    std::shared_ptr<EffectorCfg::DataAttr> a;
    EXPECT_EQ(Consumed(attr, [&](Config::Stream& s) { a = EffectorCfg::DataAttr::_create(s); }), 100u);
    EXPECT_EQ(a->Hpmax, 1);
    EXPECT_EQ(a->Critdamagedec, 11);
    EXPECT_EQ(a->Alldefense, 25);
    EXPECT_EQ(a->ToString(), "(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25)");

    StreamWriter element;
    // Negative values show that the columns are read as signed.
    for (int i = 1; i <= 12; ++i)
        element.Int32(-i);
    std::shared_ptr<EffectorCfg::DataElementattr> e;
    EXPECT_EQ(Consumed(element, [&](Config::Stream& s) { e = EffectorCfg::DataElementattr::_create(s); }), 48u);
    EXPECT_EQ(e->RouAttack, -1);
    EXPECT_EQ(e->YuDamageDec, -12);
    EXPECT_EQ(e->ToString(), "(-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12)");

    StreamWriter camera;
    // Floats and integers are both four bytes wide, so a column read as the wrong kind would still
    // give 24 bytes; the printed text is what catches it.
    camera.Single(1.5f).Single(0.1f).Single(-2).Int32(60).Int32(30).Int32(-45);
    std::shared_ptr<EffectorCfg::DataCamerainfo> c;
    EXPECT_EQ(Consumed(camera, [&](Config::Stream& s) { c = EffectorCfg::DataCamerainfo::_create(s); }), 24u);
    EXPECT_EQ(c->ToString(), "(1.5,0.1,-2,60,30,-45)");

    StreamWriter vec;
    vec.Single(1).Single(2.5f).Single(-3);
    std::shared_ptr<EffectorCfg::DataVec3> v;
    EXPECT_EQ(Consumed(vec, [&](Config::Stream& s) { v = EffectorCfg::DataVec3::_create(s); }), 12u);
    EXPECT_EQ(v->ToString(), "(1,2.5,-3)");

    StreamWriter fight;
    fight.Int32(7).Int32(100);
    std::shared_ptr<EffectorCfg::DataFightattr> f;
    EXPECT_EQ(Consumed(fight, [&](Config::Stream& s) { f = EffectorCfg::DataFightattr::_create(s); }), 8u);
    EXPECT_EQ(f->ToString(), "(7,100)");

    StreamWriter role;
    // An empty string still takes four bytes for its length, so the record is 4 + 4 * 4 = 20 bytes
    // long.
    role.String("").Int32(0).Int32(0).Int32(0).Int32(0);
    std::shared_ptr<EffectorCfg::DataRolebrief> r;
    EXPECT_EQ(Consumed(role, [&](Config::Stream& s) { r = EffectorCfg::DataRolebrief::_create(s); }), 20u);
    EXPECT_EQ(r->ToString(), "(,0,0,0,0)");

    StreamWriter revive;
    // Two empty strings are two bare lengths, hence 8 bytes.
    revive.String("").String("");
    std::shared_ptr<EffectorCfg::DataRevivetimerange> t;
    EXPECT_EQ(Consumed(revive, [&](Config::Stream& s) { t = EffectorCfg::DataRevivetimerange::_create(s); }), 8u);
    EXPECT_EQ(t->ToString(), "(,)");
}

TEST_F(CommonTables, NestedRecordsCutShortPassTheStreamFailureOn) {
    StreamWriter w;
    // Two of the three floats: the read of the third has no bytes left and throws, so no
    // half-filled record is returned.
    w.Single(1).Single(2);
    EXPECT_THROW(EffectorCfg::DataVec3::_create(*StreamOver(w)), Config::EndOfStreamError);
    StreamWriter negative;
    // A length of -1 has its own error type. The four integers after it are complete, so the
    // failure comes from the length and not from the end of the stream.
    negative.RawString(-1, "").Int32(0).Int32(0).Int32(0).Int32(0);
    EXPECT_THROW(EffectorCfg::DataRolebrief::_create(*StreamOver(negative)), Config::ArgumentOutOfRangeError);
}

TEST_F(CommonTables, NestedRecordsHashAndCompareByValue) {
    // The two zeros compare equal, so they must hash equal as well. The raw bits of -0.0f are not
    // zero, so a hash over raw bits would tell these records apart.
    const EffectorCfg::DataVec3 signedZero(0, -0.0f, 5), zero(0, 0, 5);
    EXPECT_TRUE(signedZero.Equals(&zero));
    EXPECT_EQ(signedZero.GetHashCode(), 1084227584);  // the bits of 5.0
    EXPECT_EQ(zero.GetHashCode(), 1084227584);
    EXPECT_EQ(EffectorCfg::DataVec3(0, 0, 0).GetHashCode(), 0);

    EffectorCfg::DataAttr ones;
    // With every column at 1 the hash is 25 only if it adds the columns and takes each one once. A
    // column left out would give 24, and an exclusive or would give 1.
    for (std::int32_t* c : {&ones.Hpmax, &ones.Mpmax, &ones.Xpmax, &ones.Attack, &ones.Defense, &ones.Hit, &ones.Dodge,
                            &ones.Critical, &ones.Critdefense, &ones.Critdamageadd, &ones.Critdamagedec,
                            &ones.Damageincvalue, &ones.Damagedecvalue, &ones.Attackspeed, &ones.Movespeed,
                            &ones.Dizzyattack, &ones.Charmattack, &ones.Lethargyattack, &ones.Haltattack,
                            &ones.Dizzydefense, &ones.Charmdefense, &ones.Lethargydefense, &ones.Haltdefense,
                            &ones.Allattack, &ones.Alldefense})
        *c = 1;
    EXPECT_EQ(ones.GetHashCode(), 25);
    EffectorCfg::DataAttr wrap;
    // The sum wraps around in 32 bits: the largest value plus 1 becomes the smallest.
    wrap.Hpmax = std::numeric_limits<std::int32_t>::max();
    wrap.Mpmax = 1;
    EXPECT_EQ(wrap.GetHashCode(), std::numeric_limits<std::int32_t>::min());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // By the float operators NaN is unequal to itself, but record equality treats NaNs as the same
    // value. The two differ in the sign bit, so the hash has to bring them to one form first.
    const EffectorCfg::DataCamerainfo n1(nan, 1, 2, 3, 4, 5), n2(-nan, 1, 2, 3, 4, 5);
    EXPECT_TRUE(n1.Equals(&n2));
    EXPECT_EQ(n1.GetHashCode(), n2.GetHashCode());
    EXPECT_FALSE(n1.Equals(&zero));
    // The first three values match those of `zero`, so only the difference in record type can make
    // this false.
    EXPECT_FALSE(EffectorCfg::DataCamerainfo(0, 0, 5, 0, 0, 0).Equals(&zero));
    EXPECT_FALSE(zero.Equals(nullptr));
    // String columns compare with case.
    const EffectorCfg::DataRolebrief upper("A", 1, 2, 3, 4);
    EXPECT_FALSE(EffectorCfg::DataRolebrief("a", 1, 2, 3, 4).Equals(&upper));
    const EffectorCfg::DataRevivetimerange range("a", "b");
    EXPECT_TRUE(EffectorCfg::DataRevivetimerange("a", "b").Equals(&range));
    // A reference takes no part in them.
    EffectorCfg::DataFightattr f1(7, 100), f2(7, 100);
    DataFightattrs row;
    // Only one of the two records gets a reference, yet they stay equal, and neither hash nor text
    // changes. The hash is 7 + 100 = 107.
    f1.RefAttrType = &row;
    EXPECT_TRUE(f1.Equals(&f2));
    EXPECT_EQ(f1.GetHashCode(), 107);
    EXPECT_EQ(f1.ToString(), "(7,100)");
}

TEST_F(CommonTables, FloatsPrintInTheGeneralFormWithSevenDigits) {
    const struct {
        float value;
        // The cases sit on both sides of each switch to exponent form: 0.0001 prints plainly and
        // 0.00001 does not; 1234567 has seven digits and prints plainly, while 12345678 has eight
        // and is rounded to 1.234568E+07.
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {0.1f, "0.1"}, {0.00001f, "1E-05"}, {12345678.0f, "1.234568E+07"},
                 {1.0f / 3.0f, "0.3333333"}, {3.0f, "3"}, {0.0001f, "0.0001"}, {1234567.0f, "1234567"},
                 {-2.5f, "-2.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectorCfg::DataVec3(c.value, 0, 0).ToString(), std::string("(") + c.text + ",0,0)") << c.text;
}

TEST_F(CommonTables, FightattrResolvesIntoTheFightAttributeTable) {
    EffectorCfg::DataFightattr f(7, 100);
    // The target table is still empty here, so the reference stays null and one error is added.
    // Its text gives the kind, the record type, the whole record, the column and the value that
    // was not found.
    f._resolve(errors);
    EXPECT_EQ(f.RefAttrType, nullptr);
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, Fightattr, (7,100), AttrType, 7"});
    StreamWriter w;
    w.Int32(3).Int32(1).Int32(2).Int32(7);
    DataFightattrs::Initialize(*StreamOver(w), errors);
    // Resolving again after the load replaces the null reference. The error count stays at 1,
    // which is the entry from the first attempt: the list is only added to.
    f._resolve(errors);
    EXPECT_EQ(f.RefAttrType, DataFightattrs::Get(7));
    EXPECT_EQ(errors.Errors.size(), 1u);
}

TEST_F(CommonTables, FightAttributeIds) {
    StreamWriter w;
    // A table starts with its row count, followed by the rows; here a row is a single id.
    w.Int32(3).Int32(1).Int32(2).Int32(3);
    DataFightattrs::Initialize(*StreamOver(w), errors);
    // Lookup and list give the same row object, not two copies, and the list keeps the order of
    // the bytes.
    EXPECT_EQ(DataFightattrs::Get(2), DataFightattrs::All()[1]);
    EXPECT_EQ(DataFightattrs::Get(4), nullptr);
    ASSERT_EQ(DataFightattrs::All().size(), 3u);
    EXPECT_EQ(DataFightattrs::All()[2]->Id, 3);
    DataFightattrs twelve;
    twelve.Id = 12;
    EXPECT_EQ(twelve.ToString(), "(12)");
    EXPECT_EQ(twelve.GetHashCode(), 12);
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
    StreamWriter dup;
    dup.Int32(2).Int32(5).Int32(5);
    EXPECT_THROW(DataFightattrs::Initialize(*StreamOver(dup), errors), Config::DuplicateKeyError);
}

// A common.config table of (name, value) rows.
void LoadConfig(Config::LoadErrors& errors, const std::vector<std::pair<std::string, float>>& rows) {
    StreamWriter w;
    // The count must match the rows written after it, since the reader takes it from the stream
    // first.
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [name, value] : rows)
        w.String(name).Single(value);
    DataConfig::Initialize(*StreamOver(w), errors);
}

TEST_F(CommonTables, ConstantsOfAnEmptyTableAreAllMissing) {
    // With no rows, each of the 508 named constants is reported missing, in the order of the name
    // list, so the first and last errors carry the first and last names.
    LoadConfig(errors, {});
    EXPECT_TRUE(DataConfig::All().empty());
    EXPECT_EQ(DataConfig::Get("MAX_BUFF_SIZE"), nullptr);
    ASSERT_EQ(errors.Errors.size(), 508u);
    EXPECT_EQ(errors.Errors.front().ToString(), "EnumNull, common.config, spirit_restore_interval_second, , ");
    EXPECT_EQ(errors.Errors.back().ToString(), "EnumNull, common.config, DAMAGE_RECORD_NUM, , ");
    EXPECT_EQ(DataConfig::kNamedRowCount, 508u);
    EXPECT_STREQ(DataConfig::NamedRowNames()[0], "spirit_restore_interval_second");
    EXPECT_EQ(DataConfig::Spirit_restore_interval_second(), nullptr);
}

TEST_F(CommonTables, ConstantsBindByTheTrimmedName) {
    // Keys keep their blanks, while constants bind by the trimmed name. The two ExpBonus rows are
    // therefore distinct keys for one constant: the later one wins the binding and is reported as
    // EnumDup. Names that differ only in case match no constant and give warnings. The names ""
    // and "  " trim to nothing and are neither bound nor warned about.
    LoadConfig(errors, {{" MAX_BUFF_SIZE", 8}, {"ExpBonus", 1.5f}, {"Spirit_restore_interval_second", 1},
                        {"max_buff_size", 2}, {"", 3}, {"  ", 4}, {"ExpBonus ", 2.5f}});
    ASSERT_NE(DataConfig::MAX_BUFF_SIZE(), nullptr);
    EXPECT_EQ(DataConfig::MAX_BUFF_SIZE()->Value, 8);
    EXPECT_EQ(DataConfig::Get("MAX_BUFF_SIZE"), nullptr);
    EXPECT_EQ(DataConfig::Get(" MAX_BUFF_SIZE"), DataConfig::MAX_BUFF_SIZE());
    EXPECT_EQ(DataConfig::ExpBonus()->ToString(), "(ExpBonus ,2.5)");
    EXPECT_EQ(DataConfig::Get("ExpBonus")->ToString(), "(ExpBonus,1.5)");
    EXPECT_EQ(DataConfig::All().size(), 7u);
    EXPECT_EQ(Texts(errors.Warns), (Strings{"EnumDataAdd, common.config, (Spirit_restore_interval_second,1), , ",
                                            "EnumDataAdd, common.config, (max_buff_size,2), , "}));
    ASSERT_GE(errors.Errors.size(), 2u);
    // The repeated binding is reported while rows are read, and the missing names follow after the
    // last row, so the duplicate comes first.
    EXPECT_EQ(errors.Errors[0].ToString(), "EnumDup, common.config, (ExpBonus ,2.5), , ");
    EXPECT_EQ(errors.Errors[1].ToString(), "EnumNull, common.config, spirit_restore_interval_second, , ");
    // One duplicate plus the missing names: 508 constants less the two that were bound,
    // MAX_BUFF_SIZE and ExpBonus, which makes 507.
    EXPECT_EQ(errors.Errors.size(), 1u + 508u - 2u);
    // Equal names are equal rows, whatever their values.
    DataConfig other;
    other.Ename = "ExpBonus";
    other.Value = 9;
    EXPECT_TRUE(DataConfig::Get("ExpBonus")->Equals(&other));
    EXPECT_EQ(DataConfig::Get("ExpBonus")->GetHashCode(), other.GetHashCode());
}

TEST_F(CommonTables, ARepeatedConstantNameEndsTheLoad) {
    try {
        // Here the untrimmed names are the same, so the second row breaks the key itself and the
        // load throws, unlike a repeat that shows only after trimming.
        LoadConfig(errors, {{"MAX_BUFF_SIZE", 1}, {"MAX_BUFF_SIZE", 2}});
        FAIL() << "no failure";
    } catch (const Config::DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(),
                     "table common.config: An item with the same key has already been added. Key: MAX_BUFF_SIZE");
    }
    // The exception leaves the load before the check for missing names, so none of them is
    // reported. The first row was bound as it was read and stays bound.
    EXPECT_TRUE(errors.Errors.empty());
    EXPECT_EQ(DataConfig::MAX_BUFF_SIZE()->Value, 1);
    // Blank names bind to no constant but are still keys, so they must not repeat either.
    EXPECT_THROW(LoadConfig(errors, {{"  ", 1}, {"  ", 2}}), Config::DuplicateKeyError);
}

TEST_F(CommonTables, AssetPathsAndEffectResources) {
    StreamWriter assets;
    assets.Int32(2).String("a/b").String("c");
    // The asset table has to be filled before the effect resources are resolved, because their
    // path column looks rows up in it.
    DataAssets::Initialize(*StreamOver(assets), errors);
    EXPECT_EQ(DataAssets::Get("a/b")->ToString(), "(a/b)");
    EXPECT_EQ(DataAssets::Get("A/B"), nullptr);

    StreamWriter res;
    // Each row is an id, a path and a type. The path "x/y" is deliberately absent from the asset
    // table, to give the one RefNull error expected below.
    res.Int32(2).Int32(7).String("a/b").Int32(-1).Int32(8).String("x/y").Int32(2);
    DataEffectres::Initialize(*StreamOver(res), errors);
    DataEffectres::Resolve(errors);
    EXPECT_EQ(DataEffectres::Get("a/b")->ToString(), "(7,a/b,-1)");
    EXPECT_EQ(DataEffectres::Get("a/b")->RefAssetpath, DataAssets::Get("a/b"));
    // The path index and the id index lead to the same row object.
    EXPECT_EQ(DataEffectres::GetById(8), DataEffectres::Get("x/y"));
    EXPECT_EQ(DataEffectres::GetById(9), nullptr);
    EXPECT_EQ(DataEffectres::Get("X/Y"), nullptr);
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, asset.effectres, (8,x/y,2), assetpath, x/y"});
    // Equal paths make equal rows, whatever their id and type.
    DataEffectres other;
    other.Assetpath = "a/b";
    EXPECT_TRUE(DataEffectres::Get("a/b")->Equals(&other));
    // Both hashes come from the path alone, so rows of two different tables share one. Equality
    // also checks the row type and keeps them apart.
    EXPECT_EQ(DataEffectres::Get("a/b")->GetHashCode(), DataAssets::Get("a/b")->GetHashCode());
    EXPECT_FALSE(DataEffectres::Get("a/b")->Equals(DataAssets::Get("a/b")));
}

TEST_F(CommonTables, EffectResourceKeysRepeated) {
    // A repeated path fails before the row reaches the id index; a
    // repeated id after the row was added to `all`.
    StreamWriter path;
    path.Int32(2).Int32(1).String("p").Int32(0).Int32(2).String("p").Int32(0);
    EXPECT_THROW(DataEffectres::Initialize(*StreamOver(path), errors), Config::DuplicateKeyError);
    // Only the first row is listed, and id 2 stays unknown.
    EXPECT_EQ(DataEffectres::All().size(), 1u);
    EXPECT_EQ(DataEffectres::GetById(2), nullptr);
    StreamWriter id;
    // The second row repeats id 1 and the load stops there, so the third is never added. The list
    // holds "p" and "q", while id 1 still leads to "p".
    id.Int32(3).Int32(1).String("p").Int32(0).Int32(1).String("q").Int32(0).Int32(3).String("r").Int32(0);
    EXPECT_THROW(DataEffectres::Initialize(*StreamOver(id), errors), Config::DuplicateKeyError);
    EXPECT_EQ(DataEffectres::All().size(), 2u);
    EXPECT_EQ(DataEffectres::GetById(1), DataEffectres::Get("p"));
    EXPECT_TRUE(errors.Errors.empty());
}

TEST_F(CommonTables, AnEmptyAssetTableLeavesEveryPathMissing) {
    StreamWriter assets;
    assets.Int32(0);
    DataAssets::Initialize(*StreamOver(assets), errors);
    StreamWriter res;
    // An empty path is not taken as "no reference": it is looked up like any other and reported,
    // with nothing after the last comma.
    res.Int32(2).Int32(1).String("").Int32(0).Int32(2).String("p").Int32(0);
    DataEffectres::Initialize(*StreamOver(res), errors);
    DataEffectres::Resolve(errors);
    EXPECT_EQ(Texts(errors.Errors), (Strings{"RefNull, asset.effectres, (1,,0), assetpath, ",
                                             "RefNull, asset.effectres, (2,p,0), assetpath, p"}));
}

// The order matters: it is compared with the table's own name list and with the order of the
// errors, and the positions serve as row ids below.
const Strings kNoticeNames = {"JHZL_NORMAL", "JHZL_CHALLENGE", "JHZL_SUPER", "JianghuTask01", "JianghuTask02",
                              "test1",       "test2",          "test3",      "test4",         "test5",
                              "test6",       "test7",          "STUNT_SWITCHSUCCESS1"};

void LoadNotices(Config::LoadErrors& errors, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, name] : rows)
        w.Int32(id).String(name);
    DataSystemplainnote::Initialize(*StreamOver(w), errors);
}

TEST_F(CommonTables, NoticeNamedRows) {
    LoadNotices(errors, {});
    Strings expected;
    for (const std::string& name : kNoticeNames)
        expected.push_back("EnumNull, notify.systemplainnote, " + name + ", , ");
    EXPECT_EQ(Texts(errors.Errors), expected);
    // Stops the test on a mismatch, since the loop below indexes the table's name list up to this
    // length.
    ASSERT_EQ(DataSystemplainnote::kNamedRowCount, kNoticeNames.size());
    for (std::size_t i = 0; i < kNoticeNames.size(); ++i)
        EXPECT_EQ(DataSystemplainnote::NamedRowNames()[i], kNoticeNames[i]);

    Config::LoadErrors e;
    // Clears the first load, and a separate error list keeps its thirteen errors out of the second
    // half.
    Config::ResetAllTables();
    std::vector<std::pair<std::int32_t, std::string>> rows;
    // Ids are positions in the name list, so JHZL_SUPER gets id 2. The last name is left out to be
    // reported missing, and "test1" is skipped because a row with blanks around that name is added
    // next.
    for (std::size_t i = 0; i < kNoticeNames.size() - 1; ++i)
        if (kNoticeNames[i] != "test1") rows.push_back({static_cast<std::int32_t>(i), kNoticeNames[i]});
    rows.push_back({100, " test1 "});
    rows.push_back({101, "Test1"});
    // The key of this table is the id, so a second JHZL_SUPER under id 102 loads without failing.
    // It takes over the constant and is reported as EnumDup, while id 2 still finds the earlier
    // row.
    rows.push_back({102, "JHZL_SUPER"});
    LoadNotices(e, rows);
    EXPECT_EQ(DataSystemplainnote::Test1()->Id, 100);
    EXPECT_EQ(DataSystemplainnote::Test1()->ToString(), "(100, test1 )");
    EXPECT_EQ(DataSystemplainnote::JHZL_SUPER()->Id, 102);
    EXPECT_EQ(DataSystemplainnote::Get(2)->Ename, "JHZL_SUPER");
    EXPECT_EQ(DataSystemplainnote::JHZL_NORMAL()->Id, 0);
    EXPECT_EQ(Texts(e.Warns), Strings{"EnumDataAdd, notify.systemplainnote, (101,Test1), , "});
    EXPECT_EQ(Texts(e.Errors), (Strings{"EnumDup, notify.systemplainnote, (102,JHZL_SUPER), , ",
                                        "EnumNull, notify.systemplainnote, STUNT_SWITCHSUCCESS1, , "}));
    // Different names do not help when the id repeats.
    EXPECT_THROW(LoadNotices(e, {{1, "a"}, {1, "b"}}), Config::DuplicateKeyError);
}

TEST_F(CommonTables, BulletInfoIds) {
    StreamWriter empty;
    empty.Int32(0);
    DataBulletinfo::Initialize(*StreamOver(empty), errors);
    EXPECT_TRUE(DataBulletinfo::All().empty());
    // An unknown id gives null, even 0 in an empty table.
    EXPECT_EQ(DataBulletinfo::Get(0), nullptr);

    StreamWriter w;
    // The ids are out of order on purpose: the list must keep 7, 3, 9 and not sort them.
    w.Int32(3).Int32(7).Int32(3).Int32(9);
    DataBulletinfo::Initialize(*StreamOver(w), errors);
    ASSERT_EQ(DataBulletinfo::All().size(), 3u);
    EXPECT_EQ(DataBulletinfo::All()[0]->Id, 7);
    EXPECT_EQ(DataBulletinfo::Get(3), DataBulletinfo::All()[1]);
    EXPECT_EQ(DataBulletinfo::Get(4), nullptr);
    const DataBulletinfo* earlier = DataBulletinfo::Get(7);

    StreamWriter again;
    again.Int32(2).Int32(42).Int32(-5);
    DataBulletinfo::Initialize(*StreamOver(again), errors);
    EXPECT_EQ(DataBulletinfo::Get(7), nullptr);  // a reload keeps no earlier row in the table
    EXPECT_EQ(earlier->Id, 7);                   // but the row stays valid for whoever holds it
    EXPECT_EQ(DataBulletinfo::Get(42)->ToString(), "(42)");
    EXPECT_EQ(DataBulletinfo::Get(-5)->ToString(), "(-5)");
    EXPECT_EQ(DataBulletinfo::Get(42)->GetHashCode(), 42);
    DataBulletinfo same;
    same.Id = 42;
    EXPECT_TRUE(DataBulletinfo::Get(42)->Equals(&same));
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());

    StreamWriter dup;
    // The repeat is in the third row, after ids 1 and 2 were read, and two rows remain listed
    // after the failure.
    dup.Int32(3).Int32(1).Int32(2).Int32(1);
    EXPECT_THROW(DataBulletinfo::Initialize(*StreamOver(dup), errors), Config::DuplicateKeyError);
    EXPECT_EQ(DataBulletinfo::All().size(), 2u);
}

}  // namespace
