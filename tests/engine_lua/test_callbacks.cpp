/*
 * Checks how script functions become host callbacks and what the host receives when it calls them.
 * A test typically builds a Counter in Lua and assigns functions to its slots, then fires them
 * from script or fetches the host object with CounterAt and calls it from C++. A failure inside a
 * callback reaches the engine log instead of the C++ caller, so those tests open a LogCapture
 * before the host call. Other checks look at the runtime's bookkeeping: stack heights, function
 * holders and releases that wait for a tick.
 */
#include <gmock/gmock.h>

#include <thread>

#include "SampleTypes.h"

// Callback slots, callback holders and the adapters that call scripts.

namespace {
// Reads a global, takes the host pointer out of it and pops the value, leaving the stack as it
// was. The pointer carries no ownership: the Lua global is what keeps the counter alive, so don't
// reassign that global while using the result.
sample::Counter* CounterAt(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    auto* c = engine::lua::GetPtr<sample::Counter>(L, -1);
    lua_pop(L, 1);
    return c;
}
}  // namespace

TEST_F(LuaTest, SlotAssignmentAddAndRemoveForms) {
    Run(R"(
        c = Sample.Counter()
        calls = 0
        function f(v) calls = calls + v end
        function g(v) calls = calls + 100 * v end
        c.onPing = f
        c:Fire(1)               -- 1
        c.onPing = {"+=", f}
        c.onPing = {"+=", g}
        c:Fire(1)               -- f twice and g: 1 + 2 + 100
        c.onPing = {"-=", f}
        c:Fire(1)               -- f once and g: 103 + 101
        c.onPing = {"-", g}
        c:Fire(1)               -- f once: 204 + 1
        c.onPing = nil
        c:Fire(1)
    )");
    // The four counted calls give 1 + 102 + 101 + 1 = 205. The Fire after the slot is set to nil
    // adds nothing, so firing an empty slot does no harm.
    EXPECT_EQ(Eval("calls"), "205");
    EXPECT_TRUE(CounterAt(rt.State(), "c")->onPing.Empty());
}

TEST_F(LuaTest, OneScriptFunctionIsOneHostTargetOfOneCallbackType) {
    Run(R"(
        function f() end
        a, b = Sample.Counter(), Sample.Counter()
        a.onPing = f
        b.onPing = f
    )");
    lua_State* L = rt.State();
    // Compares the targets themselves: binding f to two counters must yield one shared target, not
    // two wrappers that behave alike.
    EXPECT_EQ(CounterAt(L, "a")->onPing.Targets().front(), CounterAt(L, "b")->onPing.Targets().front());
    const char* want = "the function is bound to callback type Sample.Counter.Pinged and cannot serve ";
    // Echoed takes the same arguments as Pinged, yet f is refused, because a function is tied to
    // the callback type and not to its signature.
    EXPECT_EQ(ErrorOf("a.onEcho = f"), std::string(want) + "Sample.Echoed");
    EXPECT_EQ(ErrorOf("a.judge = f"), std::string(want) + "Sample.Counter.Judge");
    EXPECT_EQ(ErrorOf("a:SetHandler(f)"), "");  // a callback parameter binds the same way
    // SetHandler has replaced the whole delegate in a, and the target inside is still the one b
    // holds.
    EXPECT_EQ(CounterAt(L, "a")->onPing.Targets().front(), CounterAt(L, "b")->onPing.Targets().front());
}

TEST_F(LuaTest, AdapterResultsByKind) {
    Run(R"(
        c = Sample.Counter(1)
        node = Sample.Node.Make("leaf")
        c.measure = function(v) return v + 12.5 end
        c.judge = function(v) return v > 2 end
        c.picker = function() return node end
    )");
    sample::Counter* c = CounterAt(rt.State(), "c");
    EXPECT_FLOAT_EQ(c->Size(0), 12.5f);
    EXPECT_TRUE(c->Ask(3));
    EXPECT_FALSE(c->Ask(1));
    // Stops the test here on null, since the next line dereferences the result. Each picker() call
    // runs the script function again.
    ASSERT_NE(c->picker(), nullptr);
    EXPECT_EQ(c->picker()->name, "leaf");

    // A callback that returns nil or nothing is a valid way to give a null object and logs
    // nothing. A wrong type or a raised error also ends in null, but must leave a message.
    struct Case {
        const char* body;  // the script callback
        const char* logs;  // what the failure logs, empty for none
    };
    const Case cases[] = {
        {"c.picker = function() return nil end", ""},
        {"c.picker = function() end", ""},
        {"c.picker = function() return c end",
         "callback Sample.Counter.Picker returned a wrong value: Sample.Node expected, got Sample.Counter"},
        {"c.picker = function() error('no pick') end", "no pick"},
    };
    for (const Case& k : cases) {
        Run(k.body);
        // Created anew for each case and after the script text has run, so the silent cases aren't
        // failed by messages from an earlier one.
        engine::LogCapture log;
        EXPECT_EQ(c->picker(), nullptr) << k.body;
        if (*k.logs) {
            EXPECT_TRUE(log.Contains(k.logs)) << k.body;
        } else {
            EXPECT_TRUE(log.Texts().empty()) << k.body;
        }
    }
    Run("c.judge = function() return 'yes' end");
    engine::LogCapture log;
    // Lua treats 'yes' as true in a condition, but the result conversion wants a real boolean; the
    // host gets false and the log says why.
    EXPECT_FALSE(c->Ask(5));
    EXPECT_TRUE(
        log.Contains("callback Sample.Counter.Judge returned a wrong value: boolean expected, got string"));
}

TEST_F(LuaTest, NestedCallbacksKeepEachStackBalanced) {
    // A callback that calls into the host, which calls another callback.
    Run(R"(
        c = Sample.Counter(2)
        c.measure = function(v) return c:Fire(v) + 0.5 end
        c.onPing = function(v) c.count = c.count + v end
    )");
    sample::Counter* c = CounterAt(rt.State(), "c");
    // Callbacks run on a Lua thread of their own, so its stack is measured separately from the
    // main one.
    int cbTop = lua_gettop(rt.Bind().callbackThread);
    // Size(3) calls measure, which calls Fire(3); onPing raises count from 2 to 5, Fire returns 5,
    // and measure adds 0.5.
    EXPECT_FLOAT_EQ(c->Size(3), 5.5f);
    EXPECT_EQ(lua_gettop(rt.Bind().callbackThread), cbTop);
    EXPECT_EQ(lua_gettop(rt.State()), 0);
}

TEST_F(LuaTest, AdapterPushesArgumentsByKind) {
    Run(R"(
        c = Sample.Counter(4)
        c.onVisit = function(who, where) seen = who.count .. '@' .. tostring(where); same = rawequal(who, c) end
        c.named = function(a, b) names = a .. '+' .. b end
        c:Visit()
    )");
    // Called straight from C++, with no script call around it, unlike Visit above.
    CounterAt(rt.State(), "c")->named("left", "right");
    EXPECT_EQ(Eval("seen"), "4@(1.00, 2.00, 3.00)");
    // Visit passes a raw this pointer, and the script must receive the very object it already
    // holds as c, not a second wrapper.
    EXPECT_EQ(Eval("same"), "true");
    EXPECT_EQ(Eval("names"), "left+right");
}

TEST_F(LuaTest, FailingCallbackIsLoggedWithTracebackAndTheStackIsUnchanged) {
    Run(R"(
        c = Sample.Counter()
        c.onPing = function(v) error("ping " .. v) end
        c.measure = function(v) error("size") end
    )");
    sample::Counter* c = CounterAt(rt.State(), "c");
    lua_State* L = rt.State();
    lua_State* cb = rt.Bind().callbackThread;
    // With a value already present, a callback that pops too much or clears the stack would be
    // noticed.
    lua_pushinteger(L, 42);  // something of the caller's on the stack
    int top = lua_gettop(L), cbTop = lua_gettop(cb);
    engine::LogCapture log;
    c->onPing(7);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_gettop(cb), cbTop);
    // A callback that raises has no result to convert, so the host receives zero.
    EXPECT_FLOAT_EQ(c->Size(1), 0.0f);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_gettop(cb), cbTop);
    lua_pop(L, 1);
    auto errors = log.Texts(engine::LogType::Error);
    // One entry for the failed onPing and one for the failed measure. The size must be right
    // before errors[0] is read.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("ping 7"), std::string::npos);
    EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);
    // The host goes on: the next call works.
    Run("c.onPing = function(v) last = v end");
    c->onPing(9);
    EXPECT_EQ(Eval("last"), "9");
}

TEST_F(LuaTest, CallbacksOffTheMainThreadAreRefused) {
    Run(R"(
        c = Sample.Counter()
        called = false
        c.onPing = function() called = true end
        c.judge = function() return true end
    )");
    sample::Counter* c = CounterAt(rt.State(), "c");
    engine::LogCapture log;
    // Starts as true so that the false checked below must come from the refused call and not from
    // the initial value.
    bool answer = true;
    // Joined at once, so the main thread doesn't touch the Lua state or answer while the calls are
    // under way.
    std::thread([&] {
        c->onPing(1);
        answer = c->Ask(1);
    }).join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(Eval("called"), "false");
    // Two messages, one for each refused call, even though onPing has no result to report.
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"Can't call lua function in bg thread",
                                        "Can't call lua function in bg thread"}));
}

TEST_F(LuaTest, HostCallbackObjectsPassBackUnchanged) {
    sample::Counter host;
    int got = 0;
    // The lambda writes to got by reference, so this target must not be fired after the test body
    // ends.
    host.onPing.Set(sample::Pinged::MakeTarget([&](int v) { got = v; }));
    lua_State* L = rt.State();
    // Push leaves the callback on the Lua stack, and lua_setglobal takes it off again.
    engine::lua::Value<sample::Pinged>::Push(rt.Bind(), L, host.onPing);
    lua_setglobal(L, "hostCallback");
    Run("c = Sample.Counter(); c.onPing = hostCallback; c:Fire(5)");
    EXPECT_EQ(got, 5);
    // The script's slot holds the host's own target, so passing through Lua doesn't wrap it in a
    // script function.
    EXPECT_EQ(CounterAt(L, "c")->onPing.Targets().front(), host.onPing.Targets().front());
    // A callback of another type is refused.
    EXPECT_NE(ErrorOf("c.onEcho = hostCallback").find("bad argument #2 to 'onEcho'"), std::string::npos);
}

TEST_F(LuaTest, HoldersReleaseTheirFunctionWhenNoHostTargetIsLeft) {
    Run(R"(
        c = Sample.Counter()
        c.onPing = function() end
    )");
    EXPECT_EQ(rt.Bind().holders.size(), 1u);
    Run("c.onPing = nil");
    // Clearing the slot on the main thread drops the last target, and the holder goes at once,
    // with no tick needed.
    EXPECT_TRUE(rt.Bind().holders.empty());

    // Targets dropped on another thread wait for the next tick.
    Run("c.onPing = function() end");
    // This copy keeps the target alive when the slot is cleared on the next line.
    auto target = CounterAt(rt.State(), "c")->onPing.Targets().front();
    Run("c.onPing = nil");
    // Moving the copy into the thread makes its reset() the last release. The lambda is mutable
    // because it changes its captured t.
    std::thread([t = std::move(target)]() mutable { t.reset(); }).join();
    EXPECT_EQ(rt.Core()->pending.size(), 1u);
    // The release touches Lua state, so it is queued by the other thread and carried out here, on
    // the thread that ticks the runtime.
    rt.Tick(0.02f);
    EXPECT_TRUE(rt.Core()->pending.empty());
}

TEST_F(LuaTest, CallsFromCoroutinesUseTheSameObjectsAndCallbacks) {
    Run(R"(
        c = Sample.Counter(1)
        c.onPing = function(v) pinged = v end
        co = coroutine.create(function()
            local same = rawequal(c:Self(), c)
            c:Fire(5)
            coroutine.yield(same)
            return c:Add(1, 1)
        end)
        _, first = coroutine.resume(co)
        _, second = coroutine.resume(co)
    )");
    // The first resume stops at the yield and hands back same; by then Fire has already run onPing
    // with 5.
    EXPECT_EQ(Eval("first"), "true");
    EXPECT_EQ(Eval("pinged"), "5");
    // The second resume continues after the yield: count 1 plus 1 + 1 gives 3.
    EXPECT_EQ(Eval("second"), "3");
    // coroutine.wrap puts the caller's position in front of the host text.
    EXPECT_THAT(ErrorOf("coroutine.wrap(function() c:Fail('inside') end)()"),
                ::testing::EndsWith("counter failed: inside"));
}
