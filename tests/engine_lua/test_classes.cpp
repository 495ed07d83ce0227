/*
 * Drives the sample types through short Lua scripts and compares the text of each result with an
 * expected string. Script globals carry objects from a Run call to the Eval calls after it, so the
 * lines of a test depend on their order. The nearest-type test pushes host pointers onto the Lua
 * stack itself, and the last two tests ask the registry for a report on what has been registered.
 */
#include "SampleTypes.h"

// Class and instance tables, accessors, statics, enumerations.

TEST_F(LuaTest, EnumerationsAreIntegerTables) {
    EXPECT_EQ(Eval("Sample.Mode.Auto"), "2");
    EXPECT_EQ(Eval("Sample.Mode.On"), "1");
    // The enumeration is a plain table: with no metatable, nothing steps in when a script reads or
    // writes its keys.
    EXPECT_EQ(Eval("getmetatable(Sample.Mode)"), "nil");
}

TEST_F(LuaTest, FieldsPropertiesAndStatics) {
    Run(R"(
        c = Sample.Counter(4)
        c.count = c.count + 1
        c.name = "alpha"
        c.value = 120          -- property setter divides by ten
        c.mode = Sample.Mode.Auto
        Sample.Counter.instances = Sample.Counter.instances + 1
    )");
    // Counter(4) starts at 4 and the increment makes it 5, but the later write to value sets count
    // to 120 / 10 = 12. The two names share one number, so the order of the script's lines
    // matters.
    EXPECT_EQ(Eval("c.count"), "12");
    EXPECT_EQ(Eval("c.value"), "120");
    EXPECT_EQ(Eval("c.name"), "alpha");
    EXPECT_EQ(Eval("c.mode"), "2");
    EXPECT_EQ(Eval("c.limit"), "100");
    EXPECT_EQ(Eval("Sample.Counter.instances"), "8");
    // The script's increment, 7 to 8, must reach the C++ static. A copy kept in the class table
    // would satisfy the check through Eval and fail here.
    EXPECT_EQ(sample::Counter::instances, 8);
    EXPECT_EQ(Eval("Sample.Counter.MAX"), "99");
    EXPECT_EQ(Eval("Sample.Counter.LABEL"), "counter");
    EXPECT_EQ(Eval("Sample.Counter.Twice(21)"), "42");
}

TEST_F(LuaTest, StaticOperationsLiveOnTheClassTableOnly) {
    Run("c = Sample.Counter()");
    EXPECT_EQ(Eval("type(Sample.Counter.Twice)"), "function");
    EXPECT_EQ(Eval("c.Twice"), "nil");
    // A script that wants to call Add on a receiver of its choice has to take the function from an
    // instance, because the class table does not offer it.
    EXPECT_EQ(Eval("Sample.Counter.Add"), "nil");
    EXPECT_EQ(Eval("type(c.Add)"), "function");
}

TEST_F(LuaTest, UnknownReadsGiveNilAndWritesWithoutSetterFail) {
    Run("c = Sample.Counter()");
    EXPECT_EQ(Eval("c.nothing"), "nil");
    EXPECT_EQ(Eval("c.onPing"), "nil");  // callback slots are write-only
    EXPECT_EQ(ErrorOf("c.limit = 5"), "member 'limit' of Sample.Counter has no setter");
    EXPECT_EQ(ErrorOf("c.nothing = 5"), "member 'nothing' of Sample.Counter has no setter");
    EXPECT_NE(ErrorOf("Sample.Counter.MAX = 5").find("member 'MAX' of Sample.Counter has no setter"),
              std::string::npos);
    // Unknown keys on a class table extend it.
    EXPECT_EQ(ErrorOf("Sample.Counter.helper = 5"), "");
    EXPECT_EQ(Eval("Sample.Counter.helper"), "5");
}

TEST_F(LuaTest, DerivedTypesInheritThroughTheirBase) {
    Run("s = Sample.Special()");
    EXPECT_EQ(Eval("s:Extra()"), "1005");
    EXPECT_EQ(Eval("s:Add(1, 2)"), "8");
    EXPECT_EQ(Eval("s.count"), "8");
    EXPECT_EQ(Eval("Sample.Special.Twice(4)"), "8");  // statics through the parent class table
    EXPECT_EQ(Eval("Sample.Special.instances ~= nil"), "true");
    // A base's operation rejects an unrelated object.
    EXPECT_EQ(ErrorOf("local o = Sample.Other(); Sample.Counter().Add(o, 1, 2)"),
              "'Sample.Other' is not an object of type Sample.Counter");
}

TEST_F(LuaTest, ObjectsGetTheirExactOrNearestRegisteredType) {
    auto hidden = std::make_shared<sample::Hidden>();
    auto special = std::make_shared<sample::Special>();
    // The pointer's static type is Counter but the object is a Special. The push has to go by the
    // run-time type, or the script could not call Extra.
    std::shared_ptr<sample::Counter> asBase = special;
    lua_State* L = rt.State();
    engine::lua::Value<std::shared_ptr<sample::Counter>>::Push(rt.Bind(), L, asBase);
    // lua_setglobal pops the value it names, which leaves the stack level for the next push.
    lua_setglobal(L, "viaBase");
    engine::lua::Value<std::shared_ptr<sample::Counter>>::Push(rt.Bind(), L, hidden);
    lua_setglobal(L, "hidden");
    EXPECT_EQ(Eval("viaBase:Extra()"), "1005");
    // The pattern keeps the leading letters, digits and dots of the text. The script is shown
    // Sample.Special, the closest registered type, and not a name for Hidden.
    EXPECT_EQ(Eval("tostring(hidden):match('^[%w.]+')"), "Sample.Special");
    EXPECT_EQ(Eval("hidden:Extra()"), "1005");
}

TEST_F(LuaTest, SameHostObjectGivesTheSameUserdata) {
    Run(R"(
        c = Sample.Counter(1)
        same = rawequal(c:Self(), c) and rawequal(c:Raw(), c)
        local t = {}
        t[c] = "found"
        viaKey = t[c:Self()]
    )");
    EXPECT_EQ(Eval("same"), "true");
    // Lua finds a userdata key by raw identity, so this works only if Self returns the very
    // userdata that was stored as the key. An equality metamethod would not help.
    EXPECT_EQ(Eval("viaKey"), "found");
}

TEST_F(LuaTest, ConstructorsAndTheirFailures) {
    EXPECT_EQ(Eval("Sample.Counter().count"), "0");
    EXPECT_EQ(Eval("Sample.Counter(3).count"), "3");
    EXPECT_EQ(Eval("Sample.Counter('x', 9).name"), "x");
    // No constructor takes three numbers, and the script gets an error for that, not a nil object.
    EXPECT_EQ(ErrorOf("Sample.Counter(1, 2, 3)"), "New object failed.");
    EXPECT_EQ(ErrorOf("Sample.Node('n')"), "Sample.Node has no constructor");
    EXPECT_EQ(Eval("Sample.Node.Make('n').name"), "n");
    // A record without a declared constructor is created zeroed.
    EXPECT_EQ(Eval("Sample.Grid().width"), "0");
}

TEST_F(LuaTest, RegistrySelfCheckPassesForSoundRegistrations) {
    auto report = engine::lua::CheckRegistry(rt.State());
    // The conditional keeps front() from being called on an empty list.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    // These totals follow the registered types: another sample enumeration or class means raising
    // them.
    EXPECT_EQ(report.enums, 1u);
    EXPECT_EQ(report.classes, 6u);
}

namespace {
struct Late {};
struct Early : Late {};
}  // namespace

TEST_F(LuaTest, RegistrySelfCheckFindsOrderAndNameFaults) {
    lua_State* L = rt.State();
    // The order of these calls is the input of the test: Early names Late as its base while Late
    // is still unregistered.
    engine::lua::Class<Early, Late>(L, "Sample.Early").finish();
    engine::lua::Class<Late>(L, "Sample.Late").finish();
    engine::lua::Class<Late>(L, "Sample.Point").finish();  // reuses a name
    auto report = engine::lua::CheckRegistry(L);
    // A wrong count must stop the test here, because the lines below index both entries. The order
    // fault is listed before the name clash.
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[1], "duplicate name Sample.Point");
    EXPECT_NE(report.problems[0].find("Sample.Early is registered before its base"), std::string::npos);
}
