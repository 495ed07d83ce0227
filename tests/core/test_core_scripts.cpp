// The core utilities as the scripts reach them through the binder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/device/DeviceClassify.h"
#include "core/device/MemoryHolder.h"
#include "core/files/FileUtils.h"
#include "core/log/GameLogSwitches.h"
#include "core/wrap_Core.h"
#include "engine/log/Log.h"
#include "engine/lua/DateTime.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "tests/support/ScriptProbe.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own runtime and temporary directory, and undoes the static state that the
// tests change: log output, the registered log switches and the device levels.
class CoreScriptTest : public ::testing::Test {
protected:
    CoreScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::BindDateTime(rt.State());  // what the file and time helpers hand out
        engine::lua::RegisterNow(
            rt.State(), {BindFileUtils, BindFileAttr, BindDeviceClassify, BindAESUtil, BindGameLogger,
                         BindMemoryHolder, BindStringUtils, BindTimeUtils});
        // mkdtemp replaces the XXXXXX in place and creates the directory, so pattern must be a
        // writable string. dir is set only when that worked.
        std::string pattern = (fs::temp_directory_path() / "core-lua-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        engine::Log::SetStderr(false);
    }
    ~CoreScriptTest() override {
        fs::remove_all(dir);
        engine::Log::SetStderr(true);
        Utils::GameLogRegistry::Register(nullptr);
        DeviceClassify::ResetLevels();
    }

    // Runs `code` with the global `dir` set, failing the test on any script error.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run("dir = [[" + dir.string() + "]]\n" + code)); }
    // Goes through Run, so expressions can use dir too. tostring keeps only the first value of a
    // call that returns several; the tests use select to reach the others.
    std::string Eval(const std::string& expr) {
        Run("__result = tostring(" + expr + ")");
        return lua.Result();
    }
    // Returns an empty string when the code raises nothing, so both a search for a text and a
    // comparison with "" then fail the test.
    std::string ErrorOf(const std::string& code) {
        Run("local ok, err = pcall(function() " + code + " end)\n__result = ok and '' or tostring(err)");
        return lua.Result();
    }

    engine::lua::ScriptRuntime rt;
    // Built from rt, so it has to stay declared after it.
    testsupport::ScriptProbe lua{rt};
    fs::path dir;
};

}  // namespace

TEST_F(CoreScriptTest, StringUtilsFromScripts) {
    // IsExceedLengthLimit_Han2En1 returns three values: whether the text is too long, the
    // shortened text and the length. A Han character counts as two, so 'a' plus one of them is 3.
    // Text that fits gives nil as its second value. SubString counts UTF-16 units, so a length of
    // 1 cuts an emoji in half. The FilterString literal is split because a 'b' right after \x80
    // would be read as part of the escape.
    const std::pair<const char*, const char*> cases[] = {
        {"select('#', Utils.StringUtils.IsExceedLengthLimit_Han2En1('abcdef', 4))", "3"},
        {"table.concat({tostring(Utils.StringUtils.IsExceedLengthLimit_Han2En1('abcdef', 4))}, ',')", "true"},
        {"select(2, Utils.StringUtils.IsExceedLengthLimit_Han2En1('abcdef', 4))", "abcd"},
        {"select(3, Utils.StringUtils.IsExceedLengthLimit_Han2En1('a\xe4\xb8\xad', 2))", "3"},
        {"select(2, Utils.StringUtils.IsExceedLengthLimit_Han2En1('abc', 3))", "nil"},
        {"Utils.StringUtils.SubString('abcdef', 2)", "ab"},
        // Half a pair reaches the script as U+FFFD.
        {"Utils.StringUtils.SubString('\xf0\x9f\x98\x80!', 1)", "\xef\xbf\xbd"},
        {"Utils.StringUtils.FormatString('{0}-{1:F1}-{2}-{3}', {'a', 2.25, true, 5})", "a-2.3-True-5"},
        {"Utils.StringUtils.FilterString('a\xf0\x9f\x98\x80"
         "b\xe2\x9c\x82')",
         "ab"},
        {"Utils.StringUtils.FilterEmoji('')", ""},
        {"Utils.StringUtils.FilterChar(10)", "0"},
        {"Utils.StringUtils.FilterChar(0xFF09)", "65289"},
        {"Utils.StringUtils.GetStringMD5Hash('')", "D41D8CD98F00B204E9800998ECF8427E"},
        {"#Utils.StringUtils.GetUniqueId()", "32"},
        {"Utils.StringUtils.patten.Count", "4"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
    // A length beyond the end of the text is an error, not a shorter result.
    EXPECT_NE(ErrorOf("Utils.StringUtils.SubString('abc', 4)").find("Index and length"), std::string::npos);
    // Placeholders count from zero, so {1} has no value in a list of one.
    EXPECT_NE(ErrorOf("Utils.StringUtils.FormatString('{1}', {'a'})").find("Index (zero based)"),
              std::string::npos);
}

TEST_F(CoreScriptTest, TimeAndCipherFromScripts) {
    // 951827415250 ms is 12:30:15.250 UTC on 29 February 2000, a leap day; passing true asks for
    // UTC, so the machine's time zone does not matter. 'abcde' is padded with 11 zero bytes to a
    // 16-byte block, and Decrypt hands that padding back, so callers get 16 bytes instead of 5.
    const std::pair<const char*, const char*> cases[] = {
        {"Utils.TimeUtils.DateTime2Ms(1970, 1, 1, 0, 0, 1)", "1000"},
        {"Utils.TimeUtils.Ms2DateTime(951827415250, true).Year", "2000"},
        {"Utils.TimeUtils.Ms2DateTime(951827415250, true).Day", "29"},
        {"Utils.TimeUtils.Ms2DateTime(951827415250, true).Millisecond", "250"},
        {"Utils.TimeUtils.Format('yyyy-MM-dd HH:mm:ss.fff', 951827415250, true)", "2000-02-29 12:30:15.250"},
        {"Utils.TimeUtils.time19700101Utc.Year", "1970"},
        {"Utils.TimeUtils.GetLocalTime() > 1.7e12", "true"},
        {"Utils.AESUtil.Encrypt('hello', '0123456789abcdef', 'fedcba9876543210')",
         "HtsO5gRwNQBua8vlXwDMMQ=="},
        {"#Utils.AESUtil.Decrypt(Utils.AESUtil.Encrypt('abcde', '0123456789abcdef', ''), '0123456789abcdef', "
         "'')",
         "16"},
        {"Utils.AESUtil.Decrypt(Utils.AESUtil.Encrypt('abcde', '0123456789abcdef', ''), '0123456789abcdef', "
         "'') == "
         "'abcde' .. string.rep('\\0', 11)",
         "true"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
    // 2001 is no leap year: the date is refused rather than moved to 1 March.
    EXPECT_NE(ErrorOf("Utils.TimeUtils.DateTime2Ms(2001, 2, 29, 0, 0, 0)"), "");
    // A five-byte key fits no AES key size, and the message has to name the key.
    EXPECT_NE(ErrorOf("Utils.AESUtil.Encrypt('x', 'short', '')").find("key"), std::string::npos);
}

TEST_F(CoreScriptTest, LoggerDeviceAndMemoryFromScripts) {
    // Collects the log lines, so their exact text can be compared below.
    engine::LogCapture log;
    Run(R"(
        Utils.GameLogger.IsInfo = true          -- no GameLog: dropped
        info = Utils.GameLogger.IsInfo
        Utils.GameLogger.LogInfo('perf', 'x')
        Utils.GameLogger.LogInfo('', nil)
        Utils.GameLogger.LogWarning('w')
        Utils.GameLogger.LogError('e')
    )");
    EXPECT_EQ(Eval("info"), "false");
    // Lines are written although IsInfo reads false, so the switch does not filter here. A nil
    // message becomes empty text.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[perf]: x", "[]: ", "[warn]: w", "[err]: e"}));
    auto live = std::make_shared<Utils::GameLogSwitches>();
    // With switches registered, the same kind of assignment now reaches the host object and reads
    // back as true.
    Utils::GameLogRegistry::Register(live);
    Run("Utils.GameLogger.IsPool = true");
    EXPECT_TRUE(live->IsPool);
    EXPECT_EQ(Eval("Utils.GameLogger.IsPool"), "true");
    // GameLogger cannot be constructed from a script, unlike DeviceClassify in the table below.
    EXPECT_NE(ErrorOf("Utils.GameLogger()").find("no constructor"), std::string::npos);

    // The rows run in order and share the static levels: the default 2 must be read before a later
    // row sets 4, and IsLowLoaded is then asked at level 4.
    const std::pair<const char*, const char*> cases[] = {
        {"DeviceClassify.QUALITY_HIGH", "3"},
        {"DeviceClassify.GetQualityLevel()", "2"},
        {"(function() DeviceClassify.SetQualityLevel(DeviceClassify.QUALITY_EXTREME) return "
         "DeviceClassify.GetQualityLevel() end)()",
         "4"},
        {"DeviceClassify.IsLowLoaded()", "false"},
        {"DeviceClassify.IsAndroid()", "true"},
        {"DeviceClassify.IsiOS()", "false"},
        {"DeviceClassify.GetIOSDeviceGeneration()", "-1"},
        {"DeviceClassify.InitLevel", "nil"},  // start-up's, not the scripts'
        {"DeviceClassify() ~= nil", "true"},
        {"(function() Utils.MemoryHolder.CreateIntArray(16) return true end)()", "true"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
}

TEST_F(CoreScriptTest, FileHelpersFromScripts) {
    // The saved table mixes string, integer and fractional keys with a nested list, and is read
    // back both from the file and from its bytes. WriteAllBytes returns false for an empty name or
    // nil bytes, and creates the missing folder sub.
    Run(R"(
        local f = dir .. '/t.txt'
        FileUtils.SaveFileByText(f, 'abc')
        text = FileUtils.LoadObjectByTextFile(f)
        exists = FileUtils.Exist(f)

        local save = dir .. '/save.dat'
        saved = FileUtils.SaveFileByBinary(save, {level = 3, tags = {'a', 'b'}, [5] = true, [2.5] = 'half'})
        loaded = FileUtils.LoadObjectByBinaryFile(save)

        noName = FileUtils.WriteAllBytes('', {1})
        noBytes = FileUtils.WriteAllBytes(dir .. '/n.bin', nil)
        wrote = FileUtils.WriteAllBytes(dir .. '/sub/b.bin', {1, 2, 255})
        bytes = FileUtils.ReadAllBytes(dir .. '/sub/b.bin')
        missing = FileUtils.ReadAllBytes(dir .. '/none.bin')
        fromBytes = FileUtils.LoadObjectByBytes(FileUtils.ReadAllBytes(save))

        names = FileUtils.GetFileNameListByDir(dir)
        attrs = FileUtils.GetAllFileAttrsByDir(dir)
        up = FileUtils.UpDir(dir .. '/sub', 1)
        attr = FileAttr('n', '/p/n', 5)
    )");
    // The text comes back with a line end that was not passed in. The name list goes into
    // subfolders and has sub/b.bin first, three files in total, so the refused n.bin was not
    // created. The attributes cover just the two files directly in dir. FileList still holds the
    // last listing.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "abc\n"},
        {"exists", "true"},
        {"saved", "true"},
        {"loaded.level", "3"},
        {"loaded.tags[2]", "b"},
        {"#loaded.tags", "2"},
        {"loaded[5]", "true"},
        {"loaded[2.5]", "half"},
        {"fromBytes.tags[1]", "a"},
        {"noName", "false"},
        {"noBytes", "false"},
        {"wrote", "true"},
        {"bytes.Length", "3"},
        {"bytes:getItem(2)", "255"},
        {"missing", "nil"},
        {"names.Count", "3"},
        {"names:getItem(0)", (dir / "sub/b.bin").string()},
        {"attrs.Length", "2"},
        {"attrs:getItem(0).fileName", "save.dat"},
        {"attrs:getItem(1).filePath", (dir / "t.txt").string()},
        {"attrs:getItem(1).createTime > 1.7e12", "true"},
        {"up", dir.string()},
        {"attr.createTime", "5"},
        {"FileAttr.UNIX_TIME.Year", "1970"},
        {"FileUtils.FileList.Count", "3"},
    };
    for (const auto& [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;

    // What cannot be saved, or read back, is a script error with a clear text.
    const std::pair<const char*, const char*> errors[] = {
        {"local t = {} t.self = t FileUtils.SaveFileByBinary(dir .. '/x.dat', t)", "nested too deeply"},
        {"FileUtils.SaveFileByBinary(dir .. '/x.dat', {f = print})", "cannot save a function"},
        {"FileUtils.SaveFileByBinary(dir .. '/x.dat', {[{}] = 1})", "a map key must be"},
        {"FileUtils.LoadObjectByBytes({1, 2, 3})", "bad header"},
        {"FileUtils.CopyDirectory(dir .. '/sub', dir, '*')", "is or contains the source"},
    };
    // The table that contains itself is stopped by the nesting limit. The copy is refused because
    // its target, dir, contains the source folder.
    for (auto [code, text] : errors)
        EXPECT_NE(ErrorOf(code).find(text), std::string::npos) << code << ": " << ErrorOf(code);
    // The three refused saves above must not leave a file behind, not even a partial one.
    EXPECT_FALSE(fs::exists(dir / "x.dat"));
    // The refused copy left its source in place.
    EXPECT_TRUE(fs::exists(dir / "sub/b.bin"));
}

TEST_F(CoreScriptTest, HeldArrayAndFileListAreReadAndReplacedFromScripts) {
    // held is read before arr is replaced and keeps its 16 elements, so a script's value does not
    // follow later assignments. Assigning nil to FileList empties it, and the extended names list
    // has to be assigned back to take effect.
    Run(R"(
        Utils.MemoryHolder.CreateIntArray(16)
        held = Utils.MemoryHolder.arr
        Utils.MemoryHolder.arr = {4, 5, 6}
        FileUtils.FileList = nil
        emptied = FileUtils.FileList.Count
        local names = FileUtils.FileList
        names:Add('a.txt')
        FileUtils.FileList = names
    )");
    const std::pair<const char*, const char*> cases[] = {
        {"held.Length", "16"},
        {"held:getItem(15)", "0"},
        {"Utils.MemoryHolder.arr.Length", "3"},
        {"Utils.MemoryHolder.arr:getItem(2)", "6"},
        {"emptied", "0"},
        {"FileUtils.FileList:getItem(0)", "a.txt"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
    // The same values seen from the host: the script table became a plain int vector.
    EXPECT_EQ(Utils::MemoryHolder::arr, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(FileUtils::FileList, std::vector<std::string>{"a.txt"});

    // Dropping the held block from a script leaves nothing held.
    Run("Utils.MemoryHolder.CreateIntArray(0) FileUtils.FileList = nil");
    EXPECT_TRUE(Utils::MemoryHolder::arr.empty());
    EXPECT_TRUE(FileUtils::FileList.empty());
}
