/*
 * Drives a settings store made of static functions. Values enter from a JSON file, from
 * "key=value" text or from direct Set calls, and leave through typed getters that take a default.
 * Nested objects are flattened into dotted keys, and a later write replaces an earlier one under
 * the same key. Bad files and overrides throw SettingsError and leave the stored keys as they
 * were, while a wrong type met by the integer, double or bool getters costs a warning and yields
 * the default.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The store outlives each fixture object, so keys are wiped on both sides: none leak in from
    // an earlier test and none are left for a later one.
    void SetUp() override { Settings::Clear(); }
    void TearDown() override { Settings::Clear(); }

    // The message of the SettingsError the call throws, "" when none.
    template <class F>
    static std::string ErrorOf(F&& call) {
        // Another exception type is not caught here, so it fails the test instead of passing as a
        // settings message.
        try {
            call();
        } catch (const SettingsError& e) {
            return e.what();
        }
        return "";
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(SettingsTest, FileFlattensNestedObjectsAndOverridesWin) {
    // A nested object and a key already written with a dot end up in the same flat key space.
    const auto file = dir.Write("brisel.json", R"({
        "net": {"maxFrameLength": 65536, "host": "127.0.0.1", "tls": {"on": true}},
        "fetch.caFile": "/etc/ca.pem",
        "ratio": 0.25,
        "roots": ["a", "b"]
    })");
    Settings::LoadFile(file);
    // The default 1 differs from the stored 65536, so a lost key could not pass unnoticed.
    EXPECT_EQ(Settings::GetInt("net.maxFrameLength", 1), 65536);
    EXPECT_EQ(Settings::GetString("net.host"), "127.0.0.1");
    EXPECT_TRUE(Settings::GetBool("net.tls.on"));
    EXPECT_EQ(Settings::GetString("fetch.caFile"), "/etc/ca.pem");
    EXPECT_DOUBLE_EQ(Settings::GetDouble("ratio"), 0.25);
    EXPECT_EQ(Settings::GetString("roots"), "");  // an array is not a string
    // The leaves of an object become keys; the object itself leaves none.
    EXPECT_FALSE(Settings::Has("net"));

    Settings::ApplyOverride("net.maxFrameLength=1024");
    Settings::ApplyOverride("net.host=example.test");  // not JSON: the literal text
    // An object given as an override is flattened like one from a file: it replaces net.tls.on and
    // adds net.tls.ca.
    Settings::ApplyOverride("net.tls={\"on\":false,\"ca\":\"x\"}");
    Settings::ApplyOverride("app.version=1.10");
    Settings::ApplyOverride("app.name=\"quoted\"");
    Settings::ApplyOverride("app.empty=");
    // The split is at the first "=", so the key is app.eq and the value keeps its own "=".
    Settings::ApplyOverride("app.eq=a=b");
    EXPECT_EQ(Settings::GetInt("net.maxFrameLength"), 1024);
    EXPECT_EQ(Settings::GetString("net.host"), "example.test");
    EXPECT_FALSE(Settings::GetBool("net.tls.on", true));
    EXPECT_EQ(Settings::GetString("net.tls.ca"), "x");
    EXPECT_EQ(Settings::GetString("app.version"), "1.10");  // the text as given
    EXPECT_DOUBLE_EQ(Settings::GetDouble("app.version"), 1.1);
    EXPECT_EQ(Settings::GetString("app.name"), "quoted");
    // An empty value still counts as present, so the default is not used.
    EXPECT_EQ(Settings::GetString("app.empty", "default"), "");
    EXPECT_EQ(Settings::GetString("app.eq"), "a=b");
}

TEST_F(SettingsTest, GettersGiveTheDefaultForMissingKeysAndWrongTypes) {
    Settings::Set("s", "text");
    Settings::Set("i", 7);
    Settings::Set("d", 2.5);
    Settings::Set("b", true);
    EXPECT_EQ(Settings::GetInt("missing", 42), 42);
    EXPECT_EQ(Settings::GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(Settings::GetInt("i"), 7);
    EXPECT_DOUBLE_EQ(Settings::GetDouble("i"), 7.0);  // an integer is a number
    EXPECT_EQ(Settings::GetString("i"), "7");
    EXPECT_EQ(Settings::GetString("b"), "true");

    // Capture starts after the reads above, so the count below covers just the four mismatched
    // ones.
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("s", 5), 5);
    EXPECT_EQ(Settings::GetInt("d", 5), 5);  // 2.5 is not an integer
    EXPECT_FALSE(Settings::GetBool("i", false));
    EXPECT_DOUBLE_EQ(Settings::GetDouble("s", 1.5), 1.5);
    EXPECT_EQ(log.Texts(LogType::Warning).size(), 4u);
    EXPECT_TRUE(log.Contains("setting \"s\" is not an integer"));

    Settings::Remove("s");
    EXPECT_FALSE(Settings::Has("s"));
    // Keys come back sorted, not in the order they were set (i, d, b).
    EXPECT_EQ(Settings::Keys(), (std::vector<std::string>{"b", "d", "i"}));
}

TEST_F(SettingsTest, BadFilesAndOverridesAreReportedAndChangeNothing) {
    // A key that exists beforehand lets the last check show both that it survives and that no "a"
    // from a failed file was stored.
    Settings::Set("kept", 1);
    const auto broken = dir.Write("broken.json", "{\"a\": 1,, }");
    const auto array = dir.Write("array.json", "[1, 2]");
    // The empty name under "a" flattens to "a.", whose last part is empty.
    const auto badKey = dir.Write("badkey.json", R"({"a": {"": 1}})");
    std::string nested;
    // Far past the limit of 256, at a depth where plain recursion could exhaust the stack.
    for (int i = 0; i < 50000; ++i)
        nested += "{\"a\":";
    nested += "1" + std::string(50000, '}');
    const auto deep = dir.Write("deep.json", nested);
    // 1e666 is beyond the range of a double; it counts as invalid JSON, not as infinity.
    const auto huge = dir.Write("huge.json", R"({"a": 1e666})");
    // Arrays count towards the nesting limit as objects do: 300 levels exceed 256.
    const std::string deepOverride = "x=" + std::string(300, '[') + std::string(300, ']');
    struct Case {
        std::function<void()> call;
        std::string expected;  // part of the message
    };
    const Case cases[] = {
        {[&] { Settings::LoadFile(broken); }, "settings file \"" + broken.string() + "\" is not valid JSON"},
        {[&] { Settings::LoadFile(array); },
         "settings file \"" + array.string() + "\" must hold a JSON object"},
        {[&] { Settings::LoadFile(badKey); }, "has an invalid key \"a.\""},
        {[&] { Settings::LoadFile(huge); }, "settings file \"" + huge.string() + "\" is not valid JSON"},
        {[&] { Settings::LoadFile(deep); },
         "settings file \"" + deep.string() + "\" is nested deeper than 256 levels"},
        {[&] { Settings::ApplyOverride(deepOverride); },
         "setting override for \"x\" is nested deeper than 256 levels"},
        {[&] { Settings::LoadFile(dir.path() / "absent.json"); }, "absent.json\" does not exist"},
        {[&] { Settings::LoadFile(dir.path()); }, "settings file \"" + dir.path().string() + "\" is a folder"},
        {[] { Settings::ApplyOverride("noequals"); },
         "setting override \"noequals\" is not of the form key=value"},
        {[] { Settings::ApplyOverride("=3"); }, "has an invalid key \"\""},
        {[] { Settings::ApplyOverride("a..b=3"); }, "invalid key \"a..b\""},
        {[] { Settings::ApplyOverride(".a=3"); }, "invalid key \".a\""},
        {[] { Settings::ApplyOverride("a b=3"); }, "invalid key \"a b\""},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorOf(c.call);
        // A call that throws nothing gives "", in which no expected text is found, so it fails
        // here too.
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << "message: " << message << "\nwanted: " << c.expected;
    }
    EXPECT_EQ(Settings::Keys(), std::vector<std::string>{"kept"});
}
