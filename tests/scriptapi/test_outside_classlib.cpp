// The class library's and the engine's stand-ins as scripts use them: the
// eight lists with comparisons and predicates, the dictionary, the two
// stacks, String.Format, time spans, the lightmap table and the
// enumerations, registered after the engine list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/DateTime.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Lightmap.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Drives the bound types with Lua source text and compares the text of results and errors with
// literals. The fixture registers the engine lists, then the class library and the engine extras,
// on one Lua state, so script and C++ look at the same objects. A test usually sets script globals
// with Run, reads them back with Eval and provokes failures with ErrorOf. Globals last for the
// whole test, so later lines depend on what earlier ones left behind. Two suites derive from the
// fixture and repeat one test body over a table of cases.
class ClassLibraryTest : public ::testing::Test {
protected:
    ClassLibraryTest() {
        lua_State* L = rt.State();
        testsupport::RegisterEngineLists(L);
        engine::lua::RegisterNow(L, scriptapi::ClassLibraryBindList());
        engine::lua::RegisterNow(L, {&scriptapi::BindIOSGeneration, &scriptapi::BindRaycasterList});
        engine::lua::RegisterNow(L, scriptapi::EngineExtrasBindList());
        // Objects named 1 to 3 with a raycaster each, for the lists of
        // rect transforms and raycasters.
        for (int i = 1; i <= 3; ++i)
            engine::RectTransform::CreateObject(std::to_string(i))->AddComponent<engine::GraphicRaycaster>();
    }
    // The lightmap table is static and would outlive this fixture, so it is emptied for the next
    // test.
    ~ClassLibraryTest() override { engine::LightmapSettings::SetLightmaps({}); }

    // ASSERT_TRUE leaves only this helper. A script that fails to run is recorded as a failure,
    // but the calling test goes on with its next line.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    // The result comes back as text, so numbers, booleans and nil are compared as "2", "true" and
    // "nil".
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    std::string ErrorOf(const std::string& code) { return lua.ErrorOf(code); }

    engine::World world;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    // Declared after rt because it is built from it, and members are initialised in the order of
    // declaration.
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

// Each problem becomes a failure of its own, so a single run reports the whole list.
TEST_F(ClassLibraryTest, RegistryStaysSound) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
}

// One script drives every list kind: `make(i)` builds the element of rank i,
// `key(v)` reads the rank back.
struct ListCase {
    const char* type;  // Script name of the list.
    // Must be undone by key for the ranks in use, 1 to 3; otherwise ranks() shows something other
    // than what was added.
    const char* make;  // Lua expression of i.
    const char* key;   // Lua expression of v.
};

class ListKinds : public ClassLibraryTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListKinds, AddIndexSortFindAndErrors) {
    const ListCase& c = GetParam();
    // The case's expressions become global script functions, and List names the type under test,
    // so the rest of the body is the same for each kind.
    Run(std::string("function make(i) return ") + c.make + " end\nfunction key(v) return " + c.key + " end\n" +
        "List = " + c.type);
    // The ranks go in as 2, 3, 1, which is neither ascending nor descending, so both sorts below
    // have to move elements. Indices count from zero, hence the loop to Count - 1.
    Run(R"(
        l = List()
        l:Add(make(2)); l:Add(make(3)); l:Add(make(1))
        function ranks() local r = {} for i = 0, l.Count - 1 do r[#r + 1] = key(l:getItem(i)) end return table.concat(r, ',') end
    )");
    EXPECT_EQ(Eval("ranks()"), "2,3,1");

    // Sort by a script comparison, ascending then descending.
    Run("l:Sort(function(a, b) return key(a) - key(b) end)");
    // A negative answer puts a before b: for ranks 1 and 2 the script returns 1 - 2 = -1, so 1
    // comes first. Swapping the operands below reverses the order.
    EXPECT_EQ(Eval("ranks()"), "1,2,3");
    Run("l:Sort(function(a, b) return key(b) - key(a) end)");
    EXPECT_EQ(Eval("ranks()"), "3,2,1");

    // Predicates.
    EXPECT_EQ(Eval("key(l:Find(function(v) return key(v) == 2 end))"), "2");
    // The list now reads 3, 2, 1, so rank 1 is found at the zero-based index 2. The next line
    // shows -1 for no match.
    EXPECT_EQ(Eval("l:FindIndex(function(v) return key(v) == 1 end)"), "2");
    EXPECT_EQ(Eval("l:FindIndex(function(v) return key(v) == 9 end)"), "-1");
    EXPECT_EQ(Eval("l:Exists(function(v) return key(v) > 2 end)"), "true");
    // Rank 1 is not greater than 1, so the last element alone makes the answer false.
    EXPECT_EQ(Eval("l:TrueForAll(function(v) return key(v) > 1 end)"), "false");

    // Insert, IndexOf, RemoveAt, RemoveAll, setItem, ToArray.
    Run("l:Insert(3, make(2)) l:setItem(0, make(1))");
    // An insert at the index equal to Count appends: 3,2,1 becomes 3,2,1,2. Replacing element 0
    // then gives 1,2,1,2.
    EXPECT_EQ(Eval("ranks()"), "1,2,1,2");
    // Rank 2 stands at indices 1 and 3; the lower index is the answer.
    EXPECT_EQ(Eval("l:IndexOf(l:getItem(1))"), "1");
    // The answer is the number of elements removed, here both of rank 1, and the rest keep their
    // order.
    EXPECT_EQ(Eval("l:RemoveAll(function(v) return key(v) == 1 end)"), "2");
    EXPECT_EQ(Eval("ranks()"), "2,2");
    Run("l:RemoveAt(0)");
    // One element is left, which is the count that the error texts below report.
    EXPECT_EQ(Eval("l:ToArray().Length"), "1");

    // Bad indices and a missing callback are script errors with the reason.
    EXPECT_EQ(ErrorOf("l:getItem(1)"), "index 1 out of range (count 1)");
    EXPECT_EQ(ErrorOf("l:setItem(-1, make(1))"), "index -1 out of range (count 1)");
    EXPECT_EQ(ErrorOf("l:RemoveAt(5)"), "index 5 out of range (count 1)");
    // An insert may go one place further than a read, up to Count itself. With a count of 1, index
    // 3 is past even that.
    EXPECT_EQ(ErrorOf("l:Insert(3, make(1))"), "Insert: index 3 out of range (count 1)");
    // Sorting one element needs no comparison, yet a nil one is refused all the same.
    EXPECT_EQ(ErrorOf("l:Sort(nil)"), "Sort: the comparison is nil");
    EXPECT_EQ(ErrorOf("l:Find(nil)"), "Find: the predicate is nil");
}

// Ranks stay exact in each kind: List_float stores 2.5 for rank 2 and reads 2.5 - 0.5 = 2 back.
// The last two kinds look up the fixture's objects by name, so they work for ranks 1 to 3 only.
// The type name also serves as the name of the test instance.
INSTANTIATE_TEST_SUITE_P(
    ClassLibrary, ListKinds,
    ::testing::Values(ListCase{"List_int", "i", "v"}, ListCase{"List_float", "i + 0.5", "v - 0.5"},
                      ListCase{"List_string", "string.rep('x', i)", "#v"},
                      ListCase{"List_Vector3", "Vector3(i, 0, -i)", "v.x"},
                      ListCase{"List_Vector2", "Vector2(0, i)", "v.y"},
                      ListCase{"List_RaycastResult", "(function() local r = RaycastResult() r.depth = i return r end)()",
                               "v.depth"},
                      ListCase{"List_RectTransform", "GameObject.Find(tostring(i)).transform", "tonumber(v.name)"},
                      ListCase{"List_GraphicRaycaster",
                               "GameObject.Find(tostring(i)):GetComponent('GraphicRaycaster')", "tonumber(v.name)"}),
    [](const auto& info) { return std::string(info.param.type); });

TEST_F(ClassLibraryTest, ListsOfOrderedKindsSortWithoutAComparison) {
    Run(R"(
        n = List_float() n:Add(2.5) n:Add(0/0) n:Add(-1) n:Sort()
        s = List_string() s:Add('b') s:Add('B') s:Add('a') s:Sort()
    )");
    // NaN is the one number that differs from itself, so the first comparison is true only if NaN
    // was sorted to the front.
    EXPECT_EQ(Eval("tostring(n:getItem(0) ~= n:getItem(0)) .. ',' .. n:getItem(1) .. ',' .. n:getItem(2)"),
              "true,-1,2.5");  // NaN first
    // Upper case sorts before lower case, as in byte order: 'B' is 66, 'a' is 97 and 'b' is 98.
    EXPECT_EQ(Eval("s:getItem(0) .. s:getItem(1) .. s:getItem(2)"), "Bab");
    EXPECT_EQ(Eval("s:Find(function(v) return v == 'zz' end)"), "nil");  // no match: nil, as for any text

    // A predicate is held only for the call, so one function may test lists of several kinds.
    Run("isBig = function(v) return v > 1 end i = List_int() i:Add(3)");
    // The integer list holds 3. In the float list NaN and -1 fail the test and 2.5 passes it.
    EXPECT_EQ(Eval("tostring(i:Exists(isBig)) .. tostring(n:Exists(isBig))"), "truetrue");
}

TEST_F(ClassLibraryTest, ACallbackThatChangesOrMisordersItsListLosesNoElement) {
    // A comparison that answers at random and empties the list while the sort
    // runs: the sort still ends with a permutation of what it started with.
    Run(R"(
        l = List_int()
        for i = 1, 50 do l:Add(i) end
        math.randomseed(7)
        l:Sort(function(a, b) l:Clear() return math.random(-1, 1) end)
        seen, sum = {}, 0
        for i = 0, l.Count - 1 do local v = l:getItem(i) seen[v] = true sum = sum + v end
        distinct = 0 for _ in pairs(seen) do distinct = distinct + 1 end
    )");
    // The three numbers together prove a permutation: 50 elements, 50 different values, and the
    // sum 50 * 51 / 2 = 1275. The count alone would also pass with one value doubled and another
    // lost.
    EXPECT_EQ(Eval("l.Count .. ',' .. distinct .. ',' .. sum"), "50,50,1275");
    // A predicate that raises is logged; it counts as no match.
    engine::LogCapture log;
    Run("few = List_int() few:Add(1) few:Add(2)");
    EXPECT_EQ(Eval("few:FindIndex(function(v) error('boom') end)"), "-1");
    // One entry for each element: the search went on to the second element after the predicate
    // raised on the first.
    EXPECT_EQ(log.Texts().size(), 2u);
}

TEST_F(ClassLibraryTest, DictionaryReadsMissingKeysAsErrorsAndTryGetValueAsOutputs) {
    Run(R"(
        d = Dictionary_int_string()
        d:Add(3, 'three') d:Add(1, 'one') d:setItem(2, 'two') d:setItem(1, 'uno')
        okHit, hit = d:TryGetValue(3)
        okMiss, miss = d:TryGetValue(9)
    )");
    // Four writes leave three entries, because setItem adds the missing key 2 but overwrites the
    // value of key 1, where Add would raise an error.
    EXPECT_EQ(Eval("d.Count"), "3");
    EXPECT_EQ(Eval("d:getItem(1)"), "uno");
    // TryGetValue gives the script two results, the flag and the value; on a miss the value is
    // nil.
    EXPECT_EQ(Eval("tostring(okHit) .. ',' .. hit .. ',' .. tostring(okMiss) .. ',' .. tostring(miss)"),
              "true,three,false,nil");
    EXPECT_EQ(ErrorOf("d:getItem(9)"), "key 9 is not in the dictionary");
    EXPECT_EQ(ErrorOf("d:Add(3, 'again')"), "Add: key 3 is already in the dictionary");
    EXPECT_EQ(Eval("d:getItem(3)"), "three");  // the failed Add changed nothing
    EXPECT_EQ(Eval("tostring(d:ContainsKey(2)) .. tostring(d:ContainsValue('two')) .. tostring(d:ContainsValue('x'))"),
              "truetruefalse");
    // Keys and values come in ascending key order, although 3 was added first: the keys read 1, 2,
    // 3 and the value at index 1 belongs to key 2.
    EXPECT_EQ(Eval("d.Keys:getItem(0) .. d.Keys:getItem(2) .. d.Values:getItem(1)"), "13two");
    // Lua evaluates the parts from left to right, so Count is read after both calls. The second
    // Remove finds nothing and answers false.
    EXPECT_EQ(Eval("tostring(d:Remove(2)) .. tostring(d:Remove(2)) .. d.Count"), "truefalse2");
    Run("d:Clear()");
    EXPECT_EQ(Eval("d.Count"), "0");
}

TEST_F(ClassLibraryTest, StacksKeepIdentityAndRefuseAnEmptyPop) {
    Run(R"(
        t1, t2 = {}, {}
        o = Stack_object()
        o:Push(1) o:Push('two') o:Push(t1) o:Push(GameObject.Find('1'))
        t = Stack_LuaTable()
        t:Push(t1) t:Push(t2)
    )");
    // Count is read before Pop takes the game object off the top. Peek then shows t1, the very
    // same table and not a copy, and leaves it in place.
    EXPECT_EQ(Eval("o.Count .. ',' .. o:Pop().name .. ',' .. tostring(rawequal(o:Peek(), t1))"), "4,1,true");
    // Tables match by identity, so a new empty table is not found although t1 is empty too;
    // strings match by value.
    EXPECT_EQ(Eval("tostring(o:Contains(t1)) .. tostring(o:Contains({})) .. tostring(o:Contains('two'))"),
              "truefalsetrue");
    EXPECT_EQ(Eval("tostring(rawequal(t:Pop(), t2)) .. t.Count .. tostring(t:Contains(t1))"), "true1true");
    EXPECT_EQ(ErrorOf("t:Push('not a table')"), "Push: a table expected, got string");
    // The refused Push left t with t1 alone, so one Pop empties it.
    Run("o:Clear() t:Pop()");
    EXPECT_EQ(ErrorOf("o:Pop()"), "Pop: the stack is empty");
    EXPECT_EQ(ErrorOf("t:Peek()"), "Peek: the stack is empty");
}

struct FormatCase {
    const char* call;      // Lua arguments of String.Format.
    const char* expected;  // Result, or the error text after "error: ".
};

class StringFormat : public ClassLibraryTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(StringFormat, FormatsItemsOrFailsClearly) {
    const std::string call = std::string("String.Format(") + GetParam().call + ")";
    const std::string expected = GetParam().expected;
    // A search from the end that may start only at position 0 tests for the prefix. The 7 skipped
    // below is the length of "error: ".
    if (expected.rfind("error: ", 0) == 0)
        EXPECT_EQ(ErrorOf(call), expected.substr(7));
    else
        EXPECT_EQ(Eval(call), expected);
}

// In '{{{0}}}' the doubled braces stand for literal ones around the item. A positive width aligns
// right and a negative one left. Offsets in the errors count from zero, and with two values {1} is
// the highest item allowed. The long case asks for 1100 items of 1000 characters, 1,100,000 in
// all, which is over the limit of 1,048,576.
INSTANTIATE_TEST_SUITE_P(
    ClassLibrary, StringFormat,
    ::testing::Values(
        FormatCase{"'{0} + {1} = {2}', 1, 2.5, 3.5", "1 + 2.5 = 3.5"},
        FormatCase{"'{1}{0}{1}', 'a', 'b'", "bab"},
        FormatCase{"'{{{0}}}', true", "{True}"},
        FormatCase{"'[{0,4}][{0,-4}]', 7", "[   7][7   ]"},
        FormatCase{"'{0:D3}|{0:F2}|{1:N1}|{2:X}|{2:x4}', 5, 1234567.25, 255", "005|5.00|1,234,567.3|FF|00ff"},
        FormatCase{"'{0}|{1}|{2}', nil, 1e20, 0.1", "|1E+20|0.1"},
        FormatCase{"'{0:F0}|{1:F1}|{2:N0}', 2.5, -0.25, 999.5", "3|-0.3|1,000"},  // midpoints away from zero
        FormatCase{"'{0}', Vector3(1, 2, 3)", "(1.00, 2.00, 3.00)"},
        FormatCase{"'{0:D}', 1.5", "error: String.Format: format D needs a whole number, got 1.5"},
        FormatCase{"'{2}', 1, 2", "error: String.Format: item {2} refers past the 2 value(s)"},
        FormatCase{"'a {0'", "error: String.Format: unmatched '{' at offset 2"},
        FormatCase{"'a } b'", "error: String.Format: unmatched '}' at offset 2"},
        FormatCase{"'{x}', 1", "error: String.Format: item at offset 0 has no index"},
        FormatCase{"'{0:Q}', 1", "error: String.Format: unsupported format 'Q'"},
        FormatCase{"'{0,5000}', 1", "error: String.Format: item at offset 0 is wider than 1024"},
        FormatCase{"string.rep('{0,1000}', 1100), 1", "error: String.Format: result longer than 1048576 bytes"},
        FormatCase{"nil", "error: bad argument #1 to 'Format' (string expected, got nil)"}));

TEST_F(ClassLibraryTest, StringHelpersJoinConcatAndTestEmptiness) {
    // Join takes a Lua table, separate arguments or a List_string. Booleans are written with a
    // capital, unlike Lua's own tostring.
    EXPECT_EQ(Eval("String.Join(', ', {'a', 1, true})"), "a, 1, True");
    EXPECT_EQ(Eval("String.Join('-', 'x', 'y', 'z')"), "x-y-z");
    Run("s = List_string() s:Add('p') s:Add('q')");
    EXPECT_EQ(Eval("String.Join('/', s)"), "p/q");
    // A nil in the middle adds nothing and does not end the argument list, since the false behind
    // it still appears.
    EXPECT_EQ(Eval("String.Concat('a', 2, nil, false)"), "a2False");
    // A single space is not empty but does count as white space. The doubled backslash leaves the
    // tab escape for Lua to read.
    EXPECT_EQ(Eval("tostring(String.IsNullOrEmpty(nil)) .. tostring(String.IsNullOrEmpty('')) .. "
                   "tostring(String.IsNullOrEmpty(' ')) .. tostring(String.IsNullOrWhiteSpace(' \\t'))"),
              "truetruefalsetrue");
    EXPECT_EQ(Eval("'[' .. String.Empty .. ']'"), "[]");
}

TEST_F(ClassLibraryTest, TimeSpansConvertAddAndRefuseOverflow) {
    Run(R"(
        a = TimeSpan(1, 2, 3, 4, 5)           -- 1 day 02:03:04.005
        b = TimeSpan.FromSeconds(90.5)
        c = a:Subtract(b)
        neg = b:Negate()
    )");
    EXPECT_EQ(Eval("a.Days .. ',' .. a.Hours .. ',' .. a.Minutes .. ',' .. a.Seconds .. ',' .. a.Milliseconds"),
              "1,2,3,4,5");
    EXPECT_EQ(Eval("a:ToString()"), "1.02:03:04.0050000");
    // A tick is 100 ns, so 90.5 s is 90.5 * 10,000,000 = 905,000,000 ticks. In minutes it is 90.5
    // / 60, which Lua prints with 14 significant digits.
    EXPECT_EQ(Eval("b.TotalMilliseconds .. ',' .. b.Ticks .. ',' .. b.TotalMinutes"), "90500,905000000,1.5083333333333");
    // 02:03:04.005 less 00:01:30.5 is 02:01:33.505. The fraction is printed in ticks, so it has
    // seven digits.
    EXPECT_EQ(Eval("c:ToString()"), "1.02:01:33.5050000");
    EXPECT_EQ(Eval("a:Add(b):Subtract(b):Equals(a)"), "true");
    // Each component of a negative span carries the sign, -1 minute and -30 seconds, while the
    // text has one leading minus. Duration drops the sign.
    EXPECT_EQ(Eval("neg.Minutes .. ',' .. neg.Seconds .. ',' .. neg:ToString() .. ',' .. neg:Duration().TotalSeconds"),
              "-1,-30,-00:01:30.5000000,90.5");
    // The number of arguments picks the meaning: three are hours, minutes and seconds, four start
    // with days, and a single one is a count of ticks.
    EXPECT_EQ(Eval("TimeSpan.FromHours(1.5):CompareTo(TimeSpan(1, 30, 0))"), "0");
    EXPECT_EQ(Eval("TimeSpan.Zero.Ticks .. ',' .. TimeSpan().Ticks .. ',' .. TimeSpan(20).Ticks"), "0,0,20");
    EXPECT_EQ(ErrorOf("TimeSpan.FromDays(1e300)"), "TimeSpan: the duration is too long");
    EXPECT_EQ(ErrorOf("TimeSpan.FromSeconds(0/0)"), "TimeSpan.FromSeconds: NaN is not a duration");
    // Each operand is 8.64e18 ticks and fits a signed 64-bit count, whose maximum is about
    // 9.22e18. The sum, 1.728e19, does not.
    EXPECT_EQ(ErrorOf("TimeSpan.FromDays(10000000):Add(TimeSpan.FromDays(10000000))"),
              "TimeSpan: the duration is too long");
    EXPECT_EQ(ErrorOf("TimeSpan(2000000000, 0, 0, 0)"), "TimeSpan: the duration is too long");
}

TEST_F(ClassLibraryTest, DateTimeTakesItsRegistryPlaceWithItsKinds) {
    // 31 days of January and 29 of February make 60.
    EXPECT_EQ(Eval("DateTime(2024, 2, 29).DayOfYear"), "60");
    EXPECT_EQ(Eval("DateTime.UtcNow.Kind == DateTimeKind.Utc"), "true");
    EXPECT_EQ(Eval("DateTimeKind.Unspecified .. DateTimeKind.Utc .. DateTimeKind.Local"), "012");
}

TEST_F(ClassLibraryTest, LightmapTableReadsAsCopiesAndIsReplacedWhole) {
    auto color = std::make_shared<engine::Texture2D>("color0");
    auto mask = std::make_shared<engine::Texture2D>("mask0");
    engine::LightmapSettings::SetLightmaps({{color, nullptr, mask}});
    Run(R"(
        maps = LightmapSettings.lightmaps
        first = maps:getItem(0)
        n0, c0, d0 = maps.Length, first.lightmapColor.name, tostring(first.lightmapDir)
        first.lightmapDir = first.shadowMask       -- changes only the script's array
    )");
    // An empty texture slot reads as nil in the script.
    EXPECT_EQ(Eval("n0 .. ',' .. c0 .. ',' .. d0"), "1,color0,nil");
    // The script wrote to the element it had read, and the engine's table still has no direction
    // texture.
    EXPECT_EQ(engine::LightmapSettings::lightmaps().at(0).lightmapDir, nullptr);

    Run(R"(
        extra = LightmapData()
        extra.lightmapColor = first.shadowMask
        LightmapSettings.lightmaps = {first, extra}
    )");
    // A reference to the engine's own table, not a copy, so the size check after the refused
    // assignment sees the current state.
    const auto& table = engine::LightmapSettings::lightmaps();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].lightmapColor, color);
    // The mask arrives here because the script changed first earlier; the change reaches the
    // engine only with this assignment of the whole table.
    EXPECT_EQ(table[0].lightmapDir, mask);
    EXPECT_EQ(table[1].lightmapColor, mask);
    EXPECT_EQ(table[1].shadowMask, nullptr);
    EXPECT_NE(ErrorOf("LightmapSettings.lightmaps = {1}").find("LightmapData expected"), std::string::npos);
    EXPECT_EQ(table.size(), 2u);  // a refused table changes nothing
    Run("LightmapSettings.lightmaps = {}");
    EXPECT_TRUE(engine::LightmapSettings::lightmaps().empty());
}

TEST_F(ClassLibraryTest, EnumerationsAreTablesOfIntegers) {
    EXPECT_EQ(Eval("NetworkReachability.NotReachable .. NetworkReachability.ReachableViaCarrierDataNetwork .. "
                   "NetworkReachability.ReachableViaLocalAreaNetwork"),
              "012");
    Run("count = 0 for _ in pairs(IOSDeviceGeneration) do count = count + 1 end");
    // 23 names with Unknown at 0 and UnknownTablet at 22 fit a numbering from zero without gaps.
    EXPECT_EQ(Eval("count .. ',' .. IOSDeviceGeneration.Unknown .. ',' .. IOSDeviceGeneration.Phone1 .. ',' .. "
                   "IOSDeviceGeneration.UnknownTablet"),
              "23,0,1,22");
}
