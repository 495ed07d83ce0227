/*
 * Checks the reading and writing of line-based, pipe-separated resource lists: the app manifest
 * held by AppResVersion, and the local record and usage-note files kept by Res. The manifest tests
 * work on strings alone and go through ParseAll. The rest use the LocalResFile fixture, which
 * points the engine paths into a temporary directory, so a test writes a file, lets Res load or
 * change it, then compares the bytes on disk. Res, API and Application hold their state in
 * statics, so the fixture resets Res and API around each test. Throughout, a malformed line costs
 * only itself and the lines after it still load.
 */
#include <gtest/gtest.h>

#include <string>

#include "boot/resources/API.h"
#include "boot/update/AppResVersion.h"
#include "boot/resources/Res.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

namespace {

using ResUpdater::AppResVersion;
using ResUpdater::Md5Size;
using ResUpdater::Res;

const char* kMd5 = "0123456789abcdef0123456789abcdef";

// Runs both parsing stages in order: Parse takes in the text and the header lines, then
// ParseMd5List builds the file list from what Parse was given.
AppResVersion ParseAll(std::string_view text) {
    AppResVersion v;
    v.Parse(text);
    v.ParseMd5List();
    return v;
}

// The first line is the bundle id and the second the version. LF, CRLF and a bare CR each end a
// line. ResVersionStr keeps the second line exactly as written, while ResVersion tolerates spaces
// and a plus sign, so "  +7 " gives 7. A missing or non-integer version leaves -1.
TEST(AppResVersion, HeaderLines) {
    struct Case {
        const char* text;
        std::optional<std::string> bundle;
        std::optional<std::string> versionStr;
        int version;
    };
    const Case cases[] = {
        {"1.2.0\n42\n", "1.2.0", "42", 42}, {"1.2.0\r\n  +7 \r\n", "1.2.0", "  +7 ", 7},
        {"b\r-3\r", "b", "-3", -3},         {"only one line", "only one line", std::nullopt, -1},
        {"b\nseven\n", "b", "seven", -1},   {"", std::nullopt, std::nullopt, -1},
        // A byte-order mark is not part of the bundle id; only a leading one goes.
        {"\xEF\xBB\xBF" "1.2.0\n42\n", "1.2.0", "42", 42},
        {"\xEF\xBB\xBF", std::nullopt, std::nullopt, -1},
        {"b\n\xEF\xBB\xBF" "42\n", "b", "\xEF\xBB\xBF" "42", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppResVersion v = ParseAll(c.text);
        EXPECT_EQ(v.BundleId, c.bundle);
        EXPECT_EQ(v.ResVersionStr, c.versionStr);
        EXPECT_EQ(v.ResVersion, c.version);
        // Only -1 counts as no version, so the "-3" case still reports a complete header. The
        // one-line and "seven" cases have a bundle id but report false.
        EXPECT_EQ(v.HasBundleIdAndResVersion(), c.bundle.has_value() && c.version != -1);
        // The list is engaged but empty even for empty text, so a caller can tell "parsed, no
        // files" from "not parsed yet".
        ASSERT_TRUE(v.Md5List.has_value());
        EXPECT_TRUE(v.Md5List->empty());
    }
}

// A file line needs at least name, md5 and size. Level and priority are taken only when both are
// present: the five-field line gives 2 and 7, while the four-field line loads with its lone level
// ignored. Two-field lines, blank lines and lines with a size such as "12x" are dropped.
TEST(AppResVersion, FileLines) {
    std::string text = "b\n1\n";
    text += std::string("three|") + kMd5 + "|100\n";
    text += std::string("five|") + kMd5 + "|100|2|7\r\n";
    text += std::string("four|") + kMd5 + "|100|2\n";
    text += "two|abc\n";
    text += "badsize|abc|12x\n";
    text += "\n";
    // Spaces around the size are accepted, so " 5 " gives 5.
    text += "last|abc| 5 ";  // no final line ending
    AppResVersion v = ParseAll(text);
    ASSERT_TRUE(v.Md5List);
    std::vector<std::string> names;
    for (const auto& [name, e] : *v.Md5List)
        names.push_back(name);
    // Iteration follows the order of the manifest, not the alphabet; a sorted map would put "five"
    // first and fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"three", "five", "four", "last"}));
    const Md5Size* three = v.Md5List->Find("three");
    EXPECT_EQ(three->Size, 100);
    EXPECT_EQ(three->Level, 0);
    EXPECT_EQ(three->Priority, 0);
    EXPECT_EQ(three->Md5, kMd5);
    EXPECT_EQ(v.Md5List->Find("five")->Level, 2);
    EXPECT_EQ(v.Md5List->Find("five")->Priority, 7);
    EXPECT_EQ(v.Md5List->Find("four")->Level, 0);
    EXPECT_EQ(v.Md5List->Find("last")->Size, 5);
}

// Eight file lines follow the two header lines. Six of them are dropped with one warning each,
// which leaves a.bundle and ok/after.bundle. The last line is good on purpose, to show that
// parsing goes on after a run of bad ones.
TEST(AppResVersion, BadLinesAreSkippedWithAWarningAndTheRestLoads) {
    // Must exist before ParseAll runs, since the warnings are logged while the list is being
    // parsed.
    engine::LogCapture log;
    AppResVersion v = ParseAll(
        "b\n1\n"
        "a.bundle|m1|10\n"
        "a.bundle|m2|20\n"       // repeated: first kept
        "lv.bundle|m|1|x|2\n"    // level not an integer
        "pr.bundle|m|1|2|2.5\n"  // priority not an integer
        "../escape|m|1\n"        // unsafe name
        "/abs|m|1\n"
        "neg.bundle|m|-1\n"     // negative size
        "ok/after.bundle|m|3\n");
    ASSERT_TRUE(v.Md5List);
    EXPECT_EQ(v.Md5List->size(), 2u);
    EXPECT_EQ(v.Md5List->Find("a.bundle")->Md5, "m1");
    EXPECT_NE(v.Md5List->Find("ok/after.bundle"), nullptr);
    EXPECT_EQ(v.Md5List->Find("neg.bundle"), nullptr);
    auto warnings = log.Texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[5], "manifest line 9 skipped: negative size -1 of \"neg.bundle\"");
    EXPECT_EQ(warnings[0], "manifest line 4 skipped: \"a.bundle\" is listed twice; the first line is kept");
}

// Calling ParseMd5List without Parse is allowed and behaves like parsing empty text.
TEST(AppResVersion, NeverParsedHasAnEmptyList) {
    AppResVersion v;
    v.ParseMd5List();
    ASSERT_TRUE(v.Md5List);
    EXPECT_TRUE(v.Md5List->empty());
    EXPECT_FALSE(v.HasBundleIdAndResVersion());
}

// The last three members take no part in comparison, so an entry that differs only in those, such
// as its level or priority, still counts as the same file content.
TEST(Md5Size, EqualityIsMd5AndSize) {
    EXPECT_EQ((Md5Size{"a", 1, 2, 3, 4}), (Md5Size{"a", 1, 9, 9, 9}));
    EXPECT_NE((Md5Size{"a", 1}), (Md5Size{"b", 1}));
    EXPECT_NE((Md5Size{"a", 1}), (Md5Size{"a", 2}));
}

// Gives each test its own persistent, streaming and data directories. Resetting Res and API in
// both SetUp and TearDown keeps static state from leaking in from earlier tests or out to later
// ones.
class LocalResFile : public ::testing::Test {
protected:
    void SetUp() override {
        Res::Reset();
        API::Reset();
        engine::Application::persistentDataPath = dir.path().string() + "/persistent";
        engine::Application::streamingAssetsPath = dir.path().string() + "/stream";
        engine::Application::dataPath = dir.path().string() + "/app/data";
        // Must match the first line of localres_app.version, or the load ignores the records in
        // that file.
        Res::RES_BUNDLE_ID = "r1";
    }
    void TearDown() override {
        Res::Reset();
        API::Reset();
    }
    std::string LocalFile() const {
        return testsupport::TempDir::Read(dir.path() / "persistent/localres_app.version");
    }
    testsupport::TempDir dir;
};

// A record on disk is name, md5, size, level, priority, whereas the ResInfoData constructor takes
// level and size before the md5. Record order and the header line must survive a load and save
// unchanged.
TEST_F(LocalResFile, LoadsAndWritesBackByteForByte) {
    const std::string text =
        "r1\n"
        "a.bundle|m1|10|0|0\n"
        "b/c.bundle|m2|2000000|3|7\n";
    dir.Write("persistent/localres_app.version", text);
    Res::LoadLocalNewResInfo();
    ASSERT_TRUE(Res::localNewResInfos);
    ASSERT_EQ(Res::localNewResInfos->size(), 2u);
    EXPECT_EQ(*Res::localNewResInfos->Find("b/c.bundle"),
              Aio::ResInfoData("b/c.bundle", 3, 2000000, "m2", 7));
    Res::SaveLocalNewResInfo();
    EXPECT_EQ(LocalFile(), text);
}

// Unlike a manifest line, a record here needs all five fields, so "short" with four is dropped.
// The repeated "a" keeps its first values, and the last record loads without a line ending.
TEST_F(LocalResFile, SkipsShortRepeatedAndMalformedRecords) {
    dir.Write("persistent/localres_app.version",
              "r1\r\n"
              "a|m1|10|0|0\r\n"
              "a|m9|99|0|0\n"
              "short|m|1|0\n"
              "bad|m|ten|0|0\n"
              "../up|m|1|0|0\n"
              "z|m|5|1|1");
    engine::LogCapture log;
    Res::LoadLocalNewResInfo();
    std::vector<std::string> names;
    for (const auto& [n, r] : *Res::localNewResInfos)
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(Res::localNewResInfos->Find("a")->md5, "m1");
    // The rewrite drops the bad lines and any stale tail.
    Res::SaveLocalNewResInfo();
    // Saving writes LF endings throughout, whatever mix was read, and ends the last record with a
    // line ending that the input lacked.
    EXPECT_EQ(LocalFile(), "r1\na|m1|10|0|0\nz|m|5|1|1\n");
}

// If the mark were kept, the first line would not equal "r1" and the whole file would be taken for
// another bundle's. The notes and DLC files are covered too, since there the mark would become
// part of the first name or the version.
TEST_F(LocalResFile, AByteOrderMarkBeforeTheBundleIdIsSkipped) {
    dir.Write("persistent/localres_app.version", "\xEF\xBB\xBF" "r1\na|m|1|0|0\n");
    Res::LoadLocalNewResInfo();
    ASSERT_EQ(Res::localNewResInfos->size(), 1u);
    EXPECT_TRUE(Res::localNewResInfos->contains("a"));
    // Written back without one.
    Res::SaveLocalNewResInfo();
    EXPECT_EQ(LocalFile(), "r1\na|m|1|0|0\n");
    dir.Write("app/notesloadres.version", "\xEF\xBB\xBF" "old.bundle|2|300\n");
    Res::LoadResListInfo();
    EXPECT_TRUE(Res::resInfoList.contains("old.bundle"));
    dir.Write("stream/dlc.version", "\xEF\xBB\xBF" "dlc3\n");
    EXPECT_EQ(Res::GetDLCVersion(), "dlc3");
}

// The header "r0" differs from the current "r1", so the record for "a" is discarded although it is
// well formed. With no file at all, loading creates an empty one, without even a header line.
TEST_F(LocalResFile, OtherBundleIdContributesNothingAndMissingFileIsCreated) {
    dir.Write("persistent/localres_app.version", "r0\na|m|1|0|0\n");
    Res::LoadLocalNewResInfo();
    EXPECT_TRUE(Res::localNewResInfos->empty());
    std::filesystem::remove(dir.path() / "persistent/localres_app.version");
    Res::LoadLocalNewResInfo();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "persistent/localres_app.version"));
    EXPECT_EQ(LocalFile(), "");
}

// Recording a name again replaces its entry instead of adding a second one. The file is written
// only when enough has been downloaded since the last save, by count or by size, so the first
// calls leave nothing on disk.
TEST_F(LocalResFile, ChangeRecordsAndSavesEveryFiveResources) {
    Res::ChangeLocalNewResInfo("k", "m1", -4);
    Res::ChangeLocalNewResInfo("k", "m2", 0);
    EXPECT_EQ(Res::localNewResInfos->size(), 1u);
    EXPECT_EQ(Res::localNewResInfos->Find("k")->md5, "m2");
    EXPECT_EQ(Res::localNewResInfos->Find("k")->size, 0);
    Res::ChangeLocalNewResInfo("k", "m3", 50);
    EXPECT_EQ(Res::localNewResInfos->Find("k")->size, 50);
    EXPECT_TRUE(Res::IsInPersistent("k"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "persistent/localres_app.version"));

    // The downloader counts after each call, so the fifth counted resource
    // is saved with the sixth call.
    for (int i = 0; i < 5; ++i) {
        Res::ChangeLocalNewResInfo("f" + std::to_string(i), "m", 1);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "persistent/localres_app.version")) << i;
        ++Res::loadedSmallCount;
    }
    // The call for f4 saw a count of 4 and did not save; this one sees 5 and does. oldSmallCount
    // then moves up to 5 and becomes the base for the next save.
    Res::ChangeLocalNewResInfo("f5", "m", 1);
    EXPECT_EQ(Res::oldSmallCount, 5);
    std::string saved = LocalFile();
    EXPECT_TRUE(saved.starts_with("r1\nk|m3|50|0|0\nf0|m|1|0|0\n")) << saved;

    // The count has not moved since the last save, so the save below can come only from the size
    // rule.
    Res::loadedSize = 1048576;  // a MiB since the last save
    Res::ChangeLocalNewResInfo("big", "m", 1048576);
    EXPECT_EQ(Res::oldSmallSize, 1048576);
    EXPECT_NE(LocalFile().find("big|m|1048576|0|0\n"), std::string::npos);
}

// Only names whose file exists in the persistent directory are handed over, so gone.bundle stays
// out of the set, yet the saved file still lists both records.
TEST_F(LocalResFile, HandOverToThePersistentSet) {
    dir.Write("persistent/here.bundle", "x");
    Res::ChangeLocalNewResInfo("here.bundle", "m", 1);
    Res::ChangeLocalNewResInfo("gone.bundle", "m", 1);
    // Emptied so that whatever is in the set afterwards must come from the hand-over call.
    Res::persistenceResList.clear();
    Res::LoadLocalNewResInfoToPersistenceResList();
    EXPECT_EQ(Res::persistenceResList, (std::set<std::string>{"here.bundle"}));
    EXPECT_EQ(LocalFile(), "r1\nhere.bundle|m|1|0|0\ngone.bundle|m|1|0|0\n");

    // Marks a resource as persistent without looking for its file, which does not exist here, and
    // removes its pending record, leaving only here.bundle.
    Res::RefreshLocalNewResInfoByUpdateRes("gone.bundle");
    EXPECT_TRUE(Res::IsInPersistent("gone.bundle"));
    EXPECT_EQ(Res::localNewResInfos->size(), 1u);
}

// A note is name, level, size. The size comes from the file itself, found in the streaming assets
// for s.bundle (5 bytes) and under the data path for plain.txt (3 bytes), and the level is the one
// given to SetLevel. The notes file lies in the parent of the data path.
TEST_F(LocalResFile, UsedResourceNotes) {
    EXPECT_EQ(Res::GetTasknNotesFilePath(), dir.path().string() + "/app/notesloadres.version");
    dir.Write("app/notesloadres.version", "old.bundle|2|300\nnosize|1\nshort\nbad|x|1\n");
    dir.Write("stream/s.bundle", "12345");
    dir.Write("app/data/plain.txt", "123");
    engine::LogCapture log;
    Res::SetLevel(4);
    Res::TakenNotesUseedResInfo("s.bundle");
    Res::TakenNotesUseedResInfo("plain.txt");
    Res::TakenNotesUseedResInfo("old.bundle");  // already noted
    Res::TakenNotesUseedResInfo("");
    EXPECT_FALSE(Res::IS_TasknNotesFile);  // the file existed already
    EXPECT_EQ(Res::resInfoList.Find("old.bundle")->size, 300);
    // A missing size reads as 0 and the note is kept, while a missing or non-numeric level drops
    // it.
    EXPECT_EQ(Res::resInfoList.Find("nosize")->size, 0);
    EXPECT_EQ(Res::resInfoList.Find("s.bundle")->level, 4);
    EXPECT_FALSE(Res::resInfoList.contains("bad"));
    // New notes are appended, so existing lines stay as they were, even those the loader rejected.
    // The already noted and the empty name add nothing.
    EXPECT_EQ(testsupport::TempDir::Read(dir.path() / "app/notesloadres.version"),
              "old.bundle|2|300\nnosize|1\nshort\nbad|x|1\ns.bundle|4|5\nplain.txt|4|3\n");
}

}  // namespace
