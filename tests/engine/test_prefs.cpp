/*
 * Drives the preferences through a real file: values or raw JSON go into prefs.json under a
 * temporary folder, Unload drops what is held in memory, and the next access reads the file again.
 * Setters and deletions touch only memory until Save writes them out. That memory and
 * Application::persistentDataPath belong to the whole process, so the fixture redirects the path
 * and unloads around each test. A test that changes the file or the path itself must unload again
 * before it reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPersistent_ = Application::persistentDataPath;
        // Only the path is built here. Nothing in the fixture creates the folder, so the first
        // Save has to cope with its absence.
        Application::persistentDataPath = (dir.path() / "persistent").string();
        // Must follow the path change: values still held from an earlier test would otherwise
        // answer instead of the new folder.
        Preferences::Unload();
    }
    void TearDown() override {
        // Drops this test's values before the old path returns, so later users of the process do
        // not see them.
        Preferences::Unload();
        Application::persistentDataPath = savedPersistent_;
    }

    testsupport::TempDir dir;

private:
    std::string savedPersistent_;
};

}  // namespace

TEST_F(PreferencesTest, ValuesSurviveSaveAndReloadWithTheirTypes) {
    EXPECT_FALSE(Preferences::HasKey("Quality"));
    EXPECT_EQ(Preferences::GetInt("Quality", 3), 3);
    Preferences::SetInt("Quality", 2);
    Preferences::SetFloat("Volume", 3.0f);  // integral float stays a float
    Preferences::SetFloat("Gamma", 0.1f);
    Preferences::SetString("Name", "侠客 \"one\"\n");
    Preferences::SetInt("Is_Play_CG_7", 1);
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int expression.
    Preferences::SetInt("Is_Play_CG_7", -2147483647 - 1);  // a second set replaces
    Preferences::SetString("Gone", "x");
    Preferences::DeleteKey("Gone");
    ASSERT_TRUE(Preferences::Save());

    // Without this the checks below would be answered from memory and prove nothing about the
    // file.
    Preferences::Unload();
    EXPECT_EQ(Preferences::GetInt("Quality"), 2);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 3.0f);
    EXPECT_EQ(Preferences::GetFloat("Gamma"), 0.1f);
    EXPECT_EQ(Preferences::GetString("Name"), "侠客 \"one\"\n");
    EXPECT_EQ(Preferences::GetInt("Is_Play_CG_7"), -2147483647 - 1);
    EXPECT_FALSE(Preferences::HasKey("Gone"));

    // A getter of another type reads the default.
    EXPECT_EQ(Preferences::GetInt("Name", 9), 9);
    // 3.0 would convert to 3 without loss, yet the default comes back: the stored type decides,
    // not whether the value fits.
    EXPECT_EQ(Preferences::GetInt("Volume", 9), 9);
    EXPECT_EQ(Preferences::GetFloat("Quality", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("Quality", "d"), "d");

    // Changes without Save are lost; DeleteAll persists once saved.
    Preferences::SetInt("Quality", 5);
    // Discards the 5; the file still holds the 2 from the first Save.
    Preferences::Unload();
    EXPECT_EQ(Preferences::GetInt("Quality"), 2);
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Quality"));
    ASSERT_TRUE(Preferences::Save());
    Preferences::Unload();
    EXPECT_FALSE(Preferences::HasKey("Name"));
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideReportedAndTheRunStartsEmpty) {
    // The brackets balance, so the text is well-formed and only its depth can refuse it. A parser
    // that recursed once per level could run out of stack here.
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = [] {
        std::string text;
        for (int i = 0; i < 50000; ++i)
            text += "{\"a\":";
        return text + "1" + std::string(50000, '}');
    }();
    struct Case {
        std::string content;
        const char* damage;  // part of the logged reason
    };
    const Case cases[] = {
        {"{\"Quality\": 2,", "is not valid JSON"},
        {"[1, 2]", "does not hold a JSON object"},
        {"\xff\xfe garbage", "is not valid JSON"},
        {"", "is not valid JSON"},
        {"{\"Quality\": 1e666}", "is not valid JSON"},  // a number out of range
        {deepArray, "nested deeper than 256 levels"},
        {"{\"Quality\": 2, \"x\": " + deepObject + "}", "nested deeper than 256 levels"},
    };
    // From the second round on, a good prefs.json and the previous round's .damaged file both
    // exist, so setting aside must replace an older aside file.
    for (const auto& c : cases) {
        const auto file = dir.Write("persistent/prefs.json", c.content);
        const auto aside = file.string() + ".damaged";
        Preferences::Unload();
        // The capture has to start before the first getter, because that getter loads the file and
        // logs the warning.
        LogCapture log;
        // -1 differs from the 2 in some of the contents, so it shows that nothing is salvaged from
        // a damaged file.
        EXPECT_EQ(Preferences::GetInt("Quality", -1), -1) << c.damage;
        EXPECT_FALSE(Preferences::HasKey("Quality"));
        const auto warnings = log.Texts(LogType::Warning);
        // Two accesses, one warning: the failed load is not repeated on the second call.
        ASSERT_EQ(warnings.size(), 1u) << c.damage;
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(aside), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.damage), std::string::npos) << warnings[0];
        EXPECT_FALSE(std::filesystem::exists(file));
        // Compared inside EXPECT_TRUE so that a failure does not print contents of up to several
        // hundred thousand characters.
        EXPECT_TRUE(testsupport::TempDir::Read(aside) == c.content) << c.damage;

        Preferences::SetInt("Quality", 4);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Unload();
        EXPECT_EQ(Preferences::GetInt("Quality"), 4);
        EXPECT_TRUE(testsupport::TempDir::Read(aside) == c.content);
    }
}

TEST_F(PreferencesTest, EntriesOfUnknownTypeAreSkippedOthersKept) {
    dir.Write("persistent/prefs.json",
              R"({"Quality": 3, "Flag": true, "List": [1], "Big": 99999999999, "S": "s"})");
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("Quality"), 3);
    EXPECT_EQ(Preferences::GetString("S"), "s");
    EXPECT_FALSE(Preferences::HasKey("Flag"));
    EXPECT_FALSE(Preferences::HasKey("Big"));
    // One warning each for Flag, List and Big; 99999999999 exceeds the int maximum of 2147483647
    // and is skipped rather than cut down.
    EXPECT_EQ(log.Texts(LogType::Warning).size(), 3u);
}

TEST_F(PreferencesTest, SaveIntoAnUnwritablePlaceReportsAndKeepsValues) {
    dir.Write("blocker", "a file, not a folder");
    // A path below a plain file can never become a folder, so Save fails whatever rights the user
    // running the test has.
    Application::persistentDataPath = (dir.path() / "blocker").string();
    Preferences::Unload();
    Preferences::SetInt("Quality", 1);
    LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(log.Contains("preferences not saved"));
    EXPECT_EQ(Preferences::GetInt("Quality"), 1);
}
