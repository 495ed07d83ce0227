/*
 * Exercises the packed-script store from both ends: packages made by ScriptPackage::Write are
 * unpacked into LuaModule's static store, and modules are taken out again by name through the
 * loader delegate. The layout of a package is checked as a whole when it is unpacked, and a bad
 * one adds nothing; a module's deflated stream is checked only when the module is first asked for.
 * A load takes its entry out of the store, even when it fails, so a case that loads again must
 * first fill the store again. Settings and store are global, and the fixture clears both around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boot/scripts/LuaModule.h"
#include "boot/scripts/ScriptPackage.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class ScriptPackageTest : public ::testing::Test {
protected:
    // The scrambling key and the size cap are settings, so a leftover from another test would
    // change how packages are written and read here.
    void SetUp() override {
        engine::Settings::Clear();
        LuaModule::ClearStore();
    }
    void TearDown() override {
        engine::Settings::Clear();
        LuaModule::ClearStore();
    }
    // Also checks that the delegate leaves abs alone, since a module from the store has no file
    // path to report. A missing module gives nullopt, an empty one gives an empty string, and a
    // ModuleLoadError passes through to the caller.
    static std::optional<std::string> Load(std::string_view name) {
        std::string abs = "unchanged";
        auto bytes = boot::LuaLoaderDelegateFromZ(name, abs);
        EXPECT_EQ(abs, "unchanged");
        if (!bytes) return std::nullopt;
        return *bytes;
    }
};

// Writes the lowest byte first, as the package format does: 258 becomes 02 01 00 00. The value is
// made unsigned before shifting, so -1 comes out as four bytes of ff.
void PutInt32(Bytes& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

TEST_F(ScriptPackageTest, WrittenPackageLoadsEveryModuleOnce) {
    // A length byte carries 7 bits, with the top bit saying that another follows, so 127 is the
    // most that one byte can state.
    std::string big(300, 'x');  // a name needing a two-byte length
    Bytes pkg = ScriptPackage::Write(
        {{"ui.panel", "return { name = 'panel' }"}, {"module.empty", ""}, {big, "return 1"}});
    boot::UnzipLuaFile(pkg);
    EXPECT_EQ(LuaModule::LuaModule2CompressDatas.size(), 3u);
    // The size kept is that of the source before compression: "return { name = 'panel' }" has 25
    // characters.
    EXPECT_EQ(LuaModule::LuaModule2CompressDatas.at("ui.panel").OriginalSize, 25);
    EXPECT_EQ(Load("ui/panel.lua"), "return { name = 'panel' }");
    // An empty module was found and has no text, which must not be confused with a missing one.
    EXPECT_EQ(Load("module.empty"), "");
    EXPECT_EQ(Load(big), "return 1");
    EXPECT_TRUE(LuaModule::LuaModule2CompressDatas.empty());

    engine::LogCapture log;
    EXPECT_EQ(Load("ui/panel.lua"), std::nullopt);
    // The warning repeats the name as it was asked for, not the normalised "ui.panel", so it can
    // be searched for in the calling script.
    EXPECT_EQ(log.Texts(engine::LogType::Warning),
              std::vector<std::string>{"[warn]: ui/panel.lua not found"});
}

// Slashes become dots only if the name ends in ".lua": "ui/panel" keeps its slash and finds
// nothing. The ending is matched in lower case only, so "ui.panel.LUA" is lowered to
// "ui.panel.lua" but not shortened. Packages hold the dotted lower-case form, the only one that
// can be found.
TEST_F(ScriptPackageTest, NamesAreNormalisedBeforeLookup) {
    struct Case {
        const char* asked;
        const char* normalised;
        bool finds;
    };
    const Case cases[] = {
        {"ui/panel.lua", "ui.panel", true}, {"UI.Panel", "ui.panel", true},
        {"ui.panel", "ui.panel", true},     {"ui/panel", "ui/panel", false},
        {"Ui/Panel.lua", "ui.panel", true}, {"ui.panel.LUA", "ui.panel.lua", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(LuaModule::NormaliseName(c.asked), c.normalised);
        // The store is filled anew for each case, because a successful load would use up the
        // module that the next case looks for.
        LuaModule::ClearStore();
        boot::UnzipLuaFile(ScriptPackage::Write({{"ui.panel", "return 1"}}));
        engine::LogCapture log;
        EXPECT_EQ(Load(c.asked).has_value(), c.finds);
    }
}

// This is how an update overrides shipped scripts: packages are merged into the store module by
// module, and a module missing from the later package stays. The order of the UnzipLuaFile calls
// therefore decides which version wins.
TEST_F(ScriptPackageTest, LaterPackageReplacesModulesOfTheSameName) {
    boot::UnzipLuaFile(ScriptPackage::Write({{"ui.panel", "return 'base'"}, {"ui.only", "return 'kept'"}}));
    boot::UnzipLuaFile(ScriptPackage::Write({{"ui.panel", "return 'updated'"}}));
    EXPECT_EQ(Load("ui.panel"), "return 'updated'");
    EXPECT_EQ(Load("ui.only"), "return 'kept'");
}

TEST_F(ScriptPackageTest, CountOfZeroOrLessIsAnEmptyPackageOnlyWhenNothingFollows) {
    // The count is signed, so zero, -1 and the lowest possible value are tried; none may be taken
    // for a large number of entries.
    for (std::int32_t count : {0, -1, INT32_MIN}) {
        Bytes pkg;
        PutInt32(pkg, count);
        EXPECT_NO_THROW(boot::UnzipLuaFile(pkg)) << count;
        pkg.push_back(0xff);  // garbage that merely starts with such a count
        EXPECT_THROW(boot::UnzipLuaFile(pkg), ScriptPackage::PackageParseError) << count;
    }
    EXPECT_TRUE(LuaModule::LuaModule2CompressDatas.empty());
}

TEST_F(ScriptPackageTest, ScramblingIsItsOwnInverseAndLeavesEmptyDataAlone) {
    // Ten bytes, so that the data is longer than the 8-byte key and the last two bytes meet the
    // start of the key again: 8 mod 8 = 0.
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Bytes copy = data;
    ScriptPackage::Encrypt(data);
    EXPECT_NE(data, copy);
    auto key = ScriptPackage::EncryptSeed();
    EXPECT_EQ(data[0], copy[0] ^ key[0]);
    EXPECT_EQ(data[8], copy[8] ^ key[0]);  // the key repeats every 8 bytes
    ScriptPackage::Encrypt(data);
    EXPECT_EQ(data, copy);
    Bytes empty;
    ScriptPackage::Encrypt(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(ScriptPackageTest, KeyComesFromTheSetting) {
    // Sixteen hex digits give the eight key bytes, two digits each and in the order written: "00"
    // is byte 0 and "07" is byte 7.
    engine::Settings::Set(ScriptPackage::kEncryptSeedSetting, "0001020304050607");
    EXPECT_EQ(ScriptPackage::EncryptSeed(), (ScriptPackage::Key{0, 1, 2, 3, 4, 5, 6, 7}));
    Bytes pkg = ScriptPackage::Write({{"m", "return 'under the set key'"}});

    // Read with another key the stream is garbage, found at first use; the
    // message points at the likely cause and the setting.
    engine::Settings::Set(ScriptPackage::kEncryptSeedSetting, "ffffffffffffffff");
    // Unpacking succeeds even with the wrong key, because count, names and sizes are not
    // scrambled; only the streams are.
    boot::UnzipLuaFile(pkg);
    try {
        Load("m");
        ADD_FAILURE() << "a module under another key loaded";
    } catch (const ModuleLoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("module m: "), std::string::npos) << what;
        EXPECT_NE(what.find("written with another key"), std::string::npos) << what;
        EXPECT_NE(what.find(std::string(ScriptPackage::kEncryptSeedSetting)), std::string::npos) << what;
    }

    engine::Settings::Set(ScriptPackage::kEncryptSeedSetting, "0001020304050607");
    // The failed load removed the module from the store, so the package has to be unpacked again
    // before the right key can be tried.
    boot::UnzipLuaFile(pkg);
    EXPECT_EQ(Load("m"), "return 'under the set key'");
    EXPECT_EQ(ScriptPackage::EncryptSeedProblem(), "");
}

TEST_F(ScriptPackageTest, AMalformedKeySettingIsAnErrorNotTheBuiltInKey) {
    // Text that is not hex, 5 bytes, 9 bytes, the right length with two wrong digits, and no text:
    // a setting that is present must be exactly 16 hex digits. Falling back quietly would hide the
    // mistake until some module failed to inflate.
    for (const char* bad : {"not hex", "0001020304", "000102030405060708", "00010203040506zz", ""}) {
        SCOPED_TRACE(bad);
        engine::Settings::Set(ScriptPackage::kEncryptSeedSetting, bad);
        EXPECT_THROW(ScriptPackage::EncryptSeed(), ScriptPackage::KeySettingError);
        EXPECT_THROW(ScriptPackage::Write({{"m", "return 1"}}), ScriptPackage::KeySettingError);
        const std::string problem = ScriptPackage::EncryptSeedProblem();
        EXPECT_NE(problem.find(std::string(ScriptPackage::kEncryptSeedSetting)), std::string::npos);
        // Searching for an empty string matches at position 0, so this check would fail there even
        // though nothing was repeated.
        if (*bad) {
            EXPECT_EQ(problem.find(bad), std::string::npos);  // the value is not repeated
        }
    }
    // Only with the setting removed is the built-in key used, and then there is no problem to
    // report.
    engine::Settings::Remove(ScriptPackage::kEncryptSeedSetting);
    EXPECT_EQ(ScriptPackage::EncryptSeedProblem(), "");
    EXPECT_NO_THROW(ScriptPackage::EncryptSeed());
}

// One good package, then each way of breaking it: every one must throw and
// leave the store as it was (a module of an earlier package stays).
TEST_F(ScriptPackageTest, MalformedPackagesAddNothing) {
    const Bytes good = ScriptPackage::Write({{"a.first", "return 'first'"}, {"a.second", "return 'second'"}});
    // Offsets in the good package: count 0..3, name length 4, name 5..11,
    // sizes 12..19, data from 20.
    const std::size_t firstData = 20;
    // Bytes 16..19 hold the deflated length of the first entry, so its data ends at firstData +
    // firstLength, which is where one of the cuts below is made. memcpy avoids reading an int
    // through a misaligned pointer.
    std::int32_t firstLength = 0;
    std::memcpy(&firstLength, &good[16], 4);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"no count", Bytes(good.begin(), good.begin() + 3)});
    {
        Bytes b = good;
        b.push_back(0);
        cases.push_back({"a byte after the last entry", b});
    }
    {
        // The count now says 1, so the second entry is left over. Reading only as many entries as
        // stated and ignoring the rest would accept this package.
        Bytes b = good;
        std::int32_t one = 1;
        std::memcpy(b.data(), &one, 4);
        cases.push_back({"a count lower than the entries", b});
    }
    cases.push_back({"cut inside the last entry's data", Bytes(good.begin(), good.end() - 1)});
    cases.push_back(
        {"cut after the first entry", Bytes(good.begin(), good.begin() + firstData + firstLength)});
    // Eight bytes leave only three of the name's seven (5..7). The next cut, at 14, leaves two of
    // the four bytes of the inflated size.
    cases.push_back({"cut inside a name", Bytes(good.begin(), good.begin() + 8)});
    cases.push_back({"cut inside the sizes", Bytes(good.begin(), good.begin() + 14)});
    {
        Bytes b = good;
        std::int32_t huge = 100000;
        std::memcpy(b.data(), &huge, 4);
        cases.push_back({"count beyond the bytes", b});
    }
    {
        Bytes b = good;
        b[4] = 0x7f;  // name length 127, beyond the file
        cases.push_back({"name length beyond the bytes", b});
    }
    {
        // Keeps the count and then gives a length of seven bytes: six with the top bit set and one
        // without. The padding to 200 bytes makes sure that the length itself is refused and not a
        // lack of data.
        Bytes b(good.begin(), good.begin() + 4);
        for (int i = 0; i < 6; ++i)
            b.push_back(0x81);
        b.push_back(0x01);
        b.resize(200, 0);
        cases.push_back({"name length of more than 5 bytes", b});
    }
    {
        Bytes b = good;
        std::int32_t neg = -5;
        std::memcpy(&b[12], &neg, 4);
        cases.push_back({"negative inflated size", b});
    }
    {
        Bytes b = good;
        std::int32_t absurd = INT32_MAX;
        std::memcpy(&b[12], &absurd, 4);
        cases.push_back({"inflated size above the cap", b});
    }
    {
        Bytes b = good;
        std::int32_t neg = -1;
        std::memcpy(&b[16], &neg, 4);
        cases.push_back({"negative data length", b});
    }
    {
        Bytes b = good;
        // The whole package's size is 20 more than the bytes left after offset 20, so the data
        // would run past the end.
        std::int32_t big = static_cast<std::int32_t>(good.size());
        std::memcpy(&b[16], &big, 4);
        cases.push_back({"data length beyond the bytes", b});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LuaModule::ClearStore();
        // Stands for a module of an earlier package and must be the only entry afterwards. In
        // several cases the first entry is intact, so adding entries while still reading would
        // show up here as a second one.
        LuaModule::PutLuaCompressData("earlier", {}, 0);
        EXPECT_THROW(boot::UnzipLuaFile(c.bytes), ScriptPackage::PackageParseError);
        ASSERT_EQ(LuaModule::LuaModule2CompressDatas.size(), 1u);
        EXPECT_TRUE(LuaModule::LuaModule2CompressDatas.contains("earlier"));
    }
}

TEST_F(ScriptPackageTest, ParseErrorNamesTheEntry) {
    Bytes pkg = ScriptPackage::Write({{"ui.panel", "return 1"}});
    // Cuts the last byte of the data. The name was read before that point, so the error can quote
    // it.
    pkg.pop_back();
    try {
        boot::UnzipLuaFile(pkg);
        FAIL() << "no error";
    } catch (const ScriptPackage::PackageParseError& e) {
        EXPECT_NE(std::string(e.what()).find("\"ui.panel\""), std::string::npos) << e.what();
    }
}

// The cap applies to the stated inflated size and is checked on unpacking, before anything is
// inflated: 1000 bytes are refused under 999 and accepted under 1000, so the limit itself is
// allowed. The deflated stream of a thousand equal letters is far smaller and doesn't count.
TEST_F(ScriptPackageTest, InflateSizeCapIsASetting) {
    Bytes pkg = ScriptPackage::Write({{"m", std::string(1000, 'a')}});
    engine::Settings::Set(ScriptPackage::kMaxModuleSizeSetting, 999);
    EXPECT_THROW(boot::UnzipLuaFile(pkg), ScriptPackage::PackageParseError);
    engine::Settings::Set(ScriptPackage::kMaxModuleSizeSetting, 1000);
    EXPECT_NO_THROW(boot::UnzipLuaFile(pkg));
}

// Streams are checked when a module is first used: each broken stream is a
// module-load error naming the module, and the module is gone afterwards.
TEST_F(ScriptPackageTest, BrokenStreamsFailAtFirstUse) {
    const std::string source = "return { value = 42, text = 'a module of some length' }";
    Bytes stream = ScriptPackage::Deflate(
        std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    const auto size = static_cast<std::int32_t>(source.size());

    struct Case {
        const char* what;
        Bytes data;
        std::int32_t stated;
    };
    Bytes flipped = stream;
    flipped[0] ^= 0x06;  // an invalid block type
    // The stated size must match exactly, so a whole stream that yields one byte more or less than
    // stated is refused just like a damaged one.
    const Case cases[] = {
        {"stated size too large", stream, size + 1},
        {"stated size too small", stream, size - 1},
        {"stream cut short", Bytes(stream.begin(), stream.begin() + stream.size() / 2), size},
        {"corrupt block header", flipped, size},
        {"empty stream for a non-empty module", {}, size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the entry straight into the store, past the checks in UnzipLuaFile; the store
        // accepts it without looking at the stream.
        LuaModule::PutLuaCompressData("bad.module", c.data, c.stated);
        try {
            Load("bad.module");
            ADD_FAILURE() << "no error";
        } catch (const ModuleLoadError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("module bad.module: ")) << e.what();
        }
        EXPECT_FALSE(LuaModule::LuaModule2CompressDatas.contains("bad.module"));
    }
    // The counter-check: the same stream with its true size loads, so the failures above come from
    // what each case changed.
    LuaModule::PutLuaCompressData("good.module", stream, size);
    EXPECT_EQ(Load("good.module"), source);
}

// The packer has to produce the names that the loader looks up: "UI/Panel.lua" becomes "ui.panel"
// here just as it does in LuaModule::NormaliseName. If the two rules drifted apart, packed modules
// could no longer be found.
TEST(ModuleNameForPath, FollowsThePackerRule) {
    EXPECT_EQ(ScriptPackage::ModuleNameForPath("UI/Panel.lua"), "ui.panel");
    EXPECT_EQ(ScriptPackage::ModuleNameForPath("main.lua"), "main");
    EXPECT_EQ(ScriptPackage::ModuleNameForPath("a/b/c.lua"), "a.b.c");
}

}  // namespace
