/*
 * Checks how Lua values cross to C++ and back, and how the engine's value types behave in scripts.
 * The tests on a Lua state run chunks with Run, then compare the text Eval gives for an expression
 * or the message from ErrorOf. The fixture registers static functions that take a Variant, so a
 * conversion can be seen as text on the host side and as a rebuilt value on the script side. The
 * text conversion test at the end needs no Lua state.
 */
#include "SampleTypes.h"
#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/lua/DateTime.h"
#include "engine/lua/Variant.h"
#include "tests/support/ScriptProbe.h"

// The generic object conversion and the engine's value types.

namespace {
using engine::lua::Variant;

struct Probe {
    // Recurses through lists and maps and ends each element with a semicolon, so nesting shows:
    // {1, {true}} gives list[number 1;list[true;];].
    static std::string Describe(const Variant& v) {
        switch (v.kind) {
            case Variant::Kind::Nil:
                return "nil";
            case Variant::Kind::Boolean:
                return v.boolean ? "true" : "false";
            case Variant::Kind::Number:
                return "number " + std::to_string(static_cast<int>(v.number));
            case Variant::Kind::String:
                return "string " + v.string;
            case Variant::Kind::List: {
                std::string out = "list[";
                for (const auto& e : v.list)
                    out += Describe(e) + ";";
                return out + "]";
            }
            case Variant::Kind::Map: {
                std::string out = "map{";
                for (const auto& [k, e] : v.map)
                    out += k + "=" + Describe(e) + ";";
                return out + "}";
            }
            case Variant::Kind::Object:
                if (auto* c = v.As<sample::Counter>()) return "counter " + std::to_string(c->count);
                return "object";
        }
        return "?";
    }
    static Variant Echo(const Variant& v) { return v; }
};

class ValuesTest : public LuaTest {
protected:
    ValuesTest() {
        engine::lua::Class<Probe>(rt.State(), "Probe")
            .staticMethod<&Probe::Describe>("Describe")
            .staticMethod<&Probe::Echo>("Echo")
            .finish();
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::BindDateTime(rt.State());
    }
};
}  // namespace

TEST_F(ValuesTest, GenericObjectsConvertByShape) {
    struct Case {
        const char* arg;
        const char* want;
    };
    // An empty table counts as a list. One key outside the sequence turns the whole table into a
    // map, and its number keys become strings, so {1, 2, n = 3} has the keys 1, 2 and n.
    const Case cases[] = {
        {"nil", "nil"},
        {"true", "true"},
        {"42", "number 42"},
        {"'hi'", "string hi"},
        {"{}", "list[]"},
        {"{1, 'a', {true}}", "list[number 1;string a;list[true;];]"},
        {"{a = 1, [2] = 'x'}", "map{2=string x;a=number 1;}"},
        {"{1, 2, n = 3}", "map{1=number 1;2=number 2;n=number 3;}"},
        {"Sample.Counter(9)", "counter 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("Probe.Describe(") + c.arg + ")"), c.want) << c.arg;
    // Builds 40 tables inside the outer one, each the first element of the last, which is past the
    // depth the conversion accepts.
    Run("deep = {} local t = deep for i = 1, 40 do t[1] = {} t = t[1] end");
    EXPECT_EQ(ErrorOf("Probe.Describe(deep)"),
              "bad argument #1 to 'Describe' (value expected, got a table nested too deeply)");
    EXPECT_EQ(ErrorOf("Probe.Describe(print)"),
              "bad argument #1 to 'Describe' (value expected, got function)");
    EXPECT_EQ(ErrorOf("Probe.Describe({[true] = 1})"),
              "bad argument #1 to 'Describe' (table with string keys expected, got a boolean key)");
    // Back to the script: tables are rebuilt, objects keep their identity.
    Run("c = Sample.Counter(1); back = Probe.Echo({x = {1, 2}, c = c})");
    EXPECT_EQ(Eval("back.x[2]"), "2");
    // rawequal skips any __eq metamethod, so this proves that the same Lua object came back, not
    // an equal one.
    EXPECT_EQ(Eval("rawequal(back.c, c)"), "true");
}

TEST_F(ValuesTest, DateTimeIsAMinimalRecord) {
    Run(R"(
        d = DateTime(2024, 2, 28, 23, 30, 15)
        e = d:AddHours(1)
    )");
    // One hour from 23:30 passes midnight, and 2024 is a leap year, so the day after 28 February
    // is the 29th.
    EXPECT_EQ(Eval("e.Year .. '-' .. e.Month .. '-' .. e.Day .. ' ' .. e.Hour .. ':' .. e.Minute .. ':' .. "
                   "e.Second"),
              "2024-2-29 0:30:15");
    EXPECT_EQ(Eval("e.DayOfWeek"), "4");  // a Thursday
    // 31 days of January plus 29 of February.
    EXPECT_EQ(Eval("e.DayOfYear"), "60");
    EXPECT_EQ(Eval("e:SecondsSince(d)"), "3600");
    EXPECT_EQ(Eval("d.Hour"), "23");  // a copy: d is unchanged
    EXPECT_EQ(Eval("DateTime.FromUnixSeconds(0).Year"), "1970");
    EXPECT_EQ(Eval("DateTime(1970, 1, 1):ToUnixSeconds()"), "0");
    EXPECT_EQ(Eval("DateTime.IsLeapYear(1900)"), "false");
    EXPECT_EQ(Eval("DateTime.UtcNow.Year >= 2024"), "true");
    EXPECT_EQ(ErrorOf("DateTime(2023, 2, 29)"), "day 29 out of range");
    EXPECT_EQ(ErrorOf("DateTime(2023, 2)"), "New object failed.");
}

TEST_F(ValuesTest, DebugWritesToTheEngineLog) {
    engine::LogCapture log;
    Run("Debug.Log('hello'); Debug.LogWarning('careful'); Debug.LogError(42)");
    auto entries = log.Entries();
    // ASSERT stops here on a wrong count, since the indexing below needs three entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, engine::LogType::Log);
    EXPECT_EQ(entries[0].text, "hello");
    EXPECT_EQ(entries[1].type, engine::LogType::Warning);
    EXPECT_EQ(entries[2].type, engine::LogType::Error);
    EXPECT_EQ(entries[2].text, "42");
}

TEST_F(ValuesTest, PreferencesReadWithDefaults) {
    std::string saved = engine::Application::persistentDataPath;
    // The process id keeps test processes running side by side out of each other's stored values.
    engine::Application::persistentDataPath =
        ::testing::TempDir() + "brisel_prefs_" + std::to_string(::getpid());
    engine::Preferences::Unload();
    Run(R"(
        Preferences.SetInt("Quality", 3)
        Preferences.SetString("Name", "hero")
        Preferences.SetFloat("Volume", 0.5)
    )");
    EXPECT_EQ(Eval("Preferences.GetInt('Quality')"), "3");
    EXPECT_EQ(Eval("Preferences.GetInt('Missing', 7)"), "7");
    EXPECT_EQ(Eval("Preferences.GetInt('Missing')"), "0");
    EXPECT_EQ(Eval("Preferences.GetString('Name')"), "hero");
    EXPECT_EQ(Eval("Preferences.GetFloat('Volume', 1)"), "0.5");
    EXPECT_EQ(Eval("Preferences.HasKey('Name')"), "true");
    Run("Preferences.DeleteKey('Name')");
    EXPECT_EQ(Eval("Preferences.GetString('Name', 'none')"), "none");
    EXPECT_EQ(engine::Preferences::GetInt("Quality"), 3);
    engine::Preferences::Unload();
    // The path is static and outlives the test, so it is put back; a failed EXPECT above does not
    // end the test and still reaches this line.
    engine::Application::persistentDataPath = saved;
}

TEST_F(ValuesTest, ColoursAndRectanglesAreTables) {
    EXPECT_EQ(Eval("Color(1, 0.5, 0).a"), "1");
    EXPECT_EQ(Eval("Color.white == Color(1, 1, 1, 1)"), "true");
    EXPECT_EQ(Eval("(Color.red * 0.5).r"), "0.5");
    EXPECT_EQ(Eval("Rect(1, 2, 3, 4).xMax"), "4");
    EXPECT_EQ(Eval("Rect(0, 0, 2, 2):Contains(Vector2(1, 1))"), "true");
    // Through the host and back.
    lua_State* L = rt.State();
    engine::lua::Value<engine::Color>::Push(rt.Bind(), L, engine::Color(0.25f, 0.5f, 0.75f, 1));
    lua_setglobal(L, "c");
    // The "and" yields c.b only if both metatables are the same; otherwise the text would be
    // false. 0.75 is exact in a float, so it prints without rounding.
    EXPECT_EQ(Eval("getmetatable(c) == getmetatable(Color.black) and c.b"), "0.75");
    Run("r = Rect.MinMaxRect(1, 1, 4, 5)");
    lua_getglobal(L, "r");
    // Get reads the value at the top of the stack and leaves it there, so the pop below restores
    // the stack.
    engine::Rect r = engine::lua::Value<engine::Rect>::Get(rt.Bind(), L, -1);
    lua_pop(L, 1);
    // The script gives corners, the host rectangle holds sizes: 4 - 1 = 3 wide and 5 - 1 = 4 high.
    EXPECT_EQ(r, engine::Rect(1, 1, 3, 4));
}

TEST(Utf16Text, ConvertsAndReplacesInvalidInput) {
    using engine::lua::Utf16ToUtf8;
    using engine::lua::Utf8ToUtf16;
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Each byte that cannot be decoded gives its own U+FFFD, so the three bytes of an encoded
    // surrogate give three. The literal with FF is split because the hex escape would otherwise
    // take in the b that follows.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", u"\u4F60\u597D"},  // two CJK units
        {"\xF0\x9F\x98\x80", u"\U0001F600"},            // a surrogate pair
        {"a\xFF"
         "b",
         u"a\uFFFD"
         "b"},                                    // invalid byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form
        {"\xE4\xBD", u"\uFFFD\uFFFD"},            // cut short
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(u"\u4F60\U0001F600"), "\xE4\xBD\xA0\xF0\x9F\x98\x80");
    // The string is built from a number because a literal cannot name a lone surrogate with a
    // universal character name.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // unpaired surrogate
}
