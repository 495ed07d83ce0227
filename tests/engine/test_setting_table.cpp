// The table of every setting key: readers take its defaults, a key no
// reader knows gets a warning with the nearest known key, and the listing
// shows each key once with its default.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"

namespace {

// Holds the setting table, the typed readers, the unknown-key warning and the printed listing to
// one another. The table is the reference: its rows are checked for form, then the other tests
// compare defaults, suggestions and listed lines with it. Overrides go into Settings, which is
// shared by the whole test program, so SettingsCleared empties it before and after the test that
// applies some. The warning and listing tests apply no overrides.
struct SettingsCleared {
    SettingsCleared() { engine::Settings::Clear(); }
    ~SettingsCleared() { engine::Settings::Clear(); }
};

TEST(SettingTable, KeysAreUniqueDottedAndMeant) {
    std::set<std::string_view> seen;
    for (const engine::SettingRow& row : engine::SettingTable()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(seen.insert(row.key).second) << "twice in the table";
        EXPECT_NE(row.key.find('.'), std::string_view::npos);
        // Overrides are written as key=value and the listing is cut at the first space, so a key
        // holding one of these characters could not be read back.
        EXPECT_EQ(row.key.find_first_of(" =\t"), std::string_view::npos);
        EXPECT_FALSE(row.meaning.empty());
        // A line break here would split the row in the listing, which is read one line per key.
        EXPECT_EQ(row.meaning.find('\n'), std::string_view::npos);
        // Compares addresses: the lookup must return the table's own row, not a copy.
        EXPECT_EQ(engine::FindSettingRow(row.key), &row);
    }
}

TEST(SettingTable, ReadersTakeTheTableDefaultUntilASettingIsGiven) {
    SettingsCleared cleared;
    // The key is a template argument, so each read can have its own type: a number, text, a bool
    // and a double here. 64 << 20 is 67108864.
    EXPECT_EQ(engine::GetSetting<"net.maxFrameLength">(), 64 << 20);
    EXPECT_EQ(engine::GetSetting<"boot.entry">(), "main");
    EXPECT_TRUE(engine::GetSetting<"boot.headlessPanels">());
    EXPECT_DOUBLE_EQ(engine::GetSetting<"fetch.connectTimeoutSeconds">(), 15.0);
    // A default known only at run time.
    EXPECT_EQ(engine::GetSetting<"presentation.hiddenSettingFile">(std::string("x.csv")), "x.csv");

    // Overrides arrive as text and are read back in the type of the setting, so 1024 comes out as
    // a number and false as a bool.
    engine::Settings::ApplyOverride("net.maxFrameLength=1024");
    engine::Settings::ApplyOverride("boot.headlessPanels=false");
    engine::Settings::ApplyOverride("presentation.hiddenSettingFile=given.csv");
    EXPECT_EQ(engine::GetSetting<"net.maxFrameLength">(), 1024);
    EXPECT_FALSE(engine::GetSetting<"boot.headlessPanels">());
    // A given setting also wins over the default passed by the caller.
    EXPECT_EQ(engine::GetSetting<"presentation.hiddenSettingFile">(std::string("x.csv")), "given.csv");
}

TEST(SettingTable, UnknownKeysWarnWithTheNearestKnownOne) {
    // Swapped letters, wrong case and an extra part after a known key all get a suggestion, while
    // keys with nothing close are pointed to the listing. The leading part of a dotted key, such
    // as boot, is accepted as known, but only as a whole part, so boo is not.
    const struct {
        const char* key;
        const char* warning;  // nullptr: known, no warning
    } cases[] = {
        {"boot.cdnHost", nullptr},
        {"fetch", nullptr},  // an object override: fetch={"proxy": ...}
        {"devtools.console", nullptr},
        {"boot.cdnHots", "unknown setting 'boot.cdnHots' (did you mean boot.cdnHost?)"},
        {"boot.cdnhost", "unknown setting 'boot.cdnhost' (did you mean boot.cdnHost?)"},
        {"gameLog.IsPref", "unknown setting 'gameLog.IsPref' (did you mean gameLog.IsPerf?)"},
        {"net.maxFrameLenght", "unknown setting 'net.maxFrameLenght' (did you mean net.maxFrameLength?)"},
        {"zzz.qqq", "unknown setting 'zzz.qqq' (brisel --list-settings lists them)"},
        {"boot", nullptr},
        {"boo", "unknown setting 'boo' (brisel --list-settings lists them)"},
        {"boot.cdnHost.x", "unknown setting 'boot.cdnHost.x' (did you mean boot.cdnHost?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto warning = engine::UnknownSettingWarning(c.key);
        if (!c.warning) {
            // The text after << is evaluated only if the expectation fails, and in that case
            // warning does hold a value.
            EXPECT_FALSE(warning.has_value()) << *warning;
        } else {
            ASSERT_TRUE(warning.has_value());
            EXPECT_EQ(*warning, c.warning);
        }
    }
}

TEST(SettingTable, TheListingShowsEveryKeyOnceSortedWithItsDefault) {
    std::istringstream lines(engine::SettingListText());
    std::string line, previous;
    std::getline(lines, line);
    // rfind with position 0 can match only at the start, so this asks whether the heading begins
    // with KEY.
    EXPECT_EQ(line.rfind("KEY", 0), 0u);
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        const std::string key = line.substr(0, line.find(' '));
        EXPECT_NE(engine::FindSettingRow(key), nullptr) << line;
        // Strictly rising keys prove both the order and that none is listed twice.
        EXPECT_LT(previous, key);
        previous = key;
        ++count;
        const auto shows = [&](const char* what) { return line.find(what) != std::string::npos; };
        if (key == "net.maxFrameLength") {
            EXPECT_TRUE(shows("67108864 (64 MiB)")) << line;
        } else if (key == "boot.headlessPanels") {
            // The spaces on both sides make this match a column of its own, not part of a longer
            // word.
            EXPECT_TRUE(shows(" true ")) << line;
        } else if (key == "fetch.caFile") {
            // This default is shown as a phrase, not as a value.
            EXPECT_TRUE(shows("the system's")) << line;
        } else if (key == "script.maxCallSeconds") {
            EXPECT_TRUE(shows(" 0.0 ")) << line;
        }
    }
    // The listed keys are all different and all in the table, so an equal count means that none is
    // missing.
    EXPECT_EQ(count, engine::SettingTable().size());
}

}  // namespace
