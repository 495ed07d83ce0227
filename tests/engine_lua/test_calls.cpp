/*
 * Drives the bound sample classes with script text and compares what comes back as strings,
 * because Eval returns results through tostring. Run leaves globals that later Eval calls in the
 * same test read, so the order of statements matters. Each test gets a new runtime from the
 * fixture, so no globals carry over. Raised messages are compared word for word; in a colon call
 * self is argument 1, so the first written argument is reported as #2.
 */
#include "SampleTypes.h"

// Calling conventions: overloads, results and out values, records, vectors,
// arrays, errors, stack balance.

TEST_F(LuaTest, OverloadsChooseByCountThenByType) {
    Run("c = Sample.Counter()");
    struct Case {
        const char* call;
        const char* want;
    };
    const Case cases[] = {
        {"c:Set(4)", "int"},         // shared count, number passes the first form
        {"c:Set('abc')", "string"},  // shared count, string fails int and passes string
        {"c:Set(nil)", "string"},    // nil is a missing string
        {"c:Set(2, 3)", "pair"},     // unique count, no type test
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.want) << c.call;
    // The pair form ran last and stored 2 * 3. The string and nil cases changed name, not count.
    EXPECT_EQ(Eval("c.count"), "6");
    EXPECT_EQ(ErrorOf("c:Set(true)"), "No matched override function Set to call");
    EXPECT_EQ(ErrorOf("c:Set(1, 2, 3)"), "No matched override function Set to call");
    EXPECT_EQ(ErrorOf("c:Set()"), "No matched override function Set to call");
    // The unique-count form converts without a test: its conversion error names it.
    EXPECT_EQ(ErrorOf("c:Set('a', 3)"), "bad argument #2 to 'Set' (number expected, got string)");
}

TEST_F(LuaTest, ResultsComeBeforeOutAndByRefValues) {
    Run(R"(
        c = Sample.Counter(3)
        ok, half, rest = c:Split(7)
        v, tag = c:Bump(10, "hey")
        n = select('#', c:Bump(1, ""))
    )");
    EXPECT_EQ(Eval("ok"), "false");
    // 7 / 2 truncates to 3, and rest takes what is left, 7 - 3 = 4; ok is false because 7 is odd.
    EXPECT_EQ(Eval("half"), "3");
    EXPECT_EQ(Eval("rest"), "4");
    // Bump adds count, here 3, to the 10 passed in. Lua numbers can't be changed in place, so the
    // new value comes back as a result.
    EXPECT_EQ(Eval("v"), "13");
    EXPECT_EQ(Eval("tag"), "hey!");
    EXPECT_EQ(Eval("n"), "2");  // a void operation returns only its by-ref values
    // The bool result plus two out values; the script passes neither of the out parameters.
    EXPECT_EQ(Eval("select('#', c:Split(2))"), "3");
}

TEST_F(LuaTest, RecordsCrossByValue) {
    Run(R"(
        g = Sample.Grid()
        g.width = 4
        h = g.origin          -- a copy
        h.x = 5
        p = Sample.Point(1, 2)
        g.origin = p          -- stores a copy
        p.x = 100
        c = Sample.Counter(10)
        q = c:Offset(p)
    )");
    EXPECT_EQ(Eval("g.width"), "4");
    EXPECT_EQ(Eval("h.x"), "5");
    // The grid kept the 1 it was given, although h.x and p.x were changed afterwards through their
    // own copies.
    EXPECT_EQ(Eval("g.origin.x"), "1");
    EXPECT_EQ(Eval("p.x"), "100");
    // Offset adds the count of 10 to both fields of p, whose x is 100 by the time of the call.
    EXPECT_EQ(Eval("q.x .. ',' .. q.y"), "110,12");
    // Each read of a record field makes a new copy, so writing g.origin.x = 5 would change a
    // temporary and not the grid.
    EXPECT_EQ(Eval("rawequal(g.origin, g.origin)"), "false");
    EXPECT_EQ(Eval("g.origin:Length2()"), "5");
}

TEST_F(LuaTest, VectorsAreTablesWithSharedMetatables) {
    Run(R"(
        c = Sample.Counter(2)
        v = c:Scale(Vector3(1, 2, 3))
        w = c:Scale({x = 1, y = 0, z = 0})  -- any table with the fields
        sum = v + Vector3.one
        q = Quaternion.Euler(0, 90, 0)
        r = q * Vector3.forward
    )");
    EXPECT_EQ(Eval("v.x .. ',' .. v.y .. ',' .. v.z"), "2,4,6");
    EXPECT_EQ(Eval("getmetatable(v) == getmetatable(Vector3(0, 0, 0))"), "true");
    // The argument was a plain table, but the result prints as a vector because it comes back with
    // the shared metatable.
    EXPECT_EQ(Eval("w"), "(2.00, 0.00, 0.00)");
    EXPECT_EQ(Eval("sum == Vector3(3, 5, 7)"), "true");
    EXPECT_EQ(Eval("Vector3(3, 4, 0).magnitude"), "5");
    EXPECT_EQ(Eval("r == Vector3.right"), "true");  // yaw +90 takes forward to right
    // Adding 0.5 before floor rounds to the nearest whole degree, so small float errors in the
    // conversion don't matter.
    EXPECT_EQ(Eval("math.floor(q.eulerAngles.y + 0.5)"), "90");
    EXPECT_EQ(ErrorOf("c:Scale({x = 1, y = 2})"),
              "bad argument #2 to 'Scale' (Vector3 expected, got table without a number 'z')");
}

TEST_F(LuaTest, ArraysConvertFromSequencesAndReferenceHostArrays) {
    Run(R"(
        c = Sample.Counter()
        total = c:Sum({4, 5, 6})
        a = c:Items()
        len = a.Length
        first = a:getItem(0)
        a:setItem(2, 30)
        g = Sample.Grid()
        g.hits = {7, 8}
        hits = g.hits
    )");
    EXPECT_EQ(Eval("total"), "15");
    EXPECT_EQ(Eval("len"), "3");
    EXPECT_EQ(Eval("first"), "1");
    // Items hands out the counter's own array, so setItem(2, 30) wrote into it.
    EXPECT_EQ(Eval("c:Items():getItem(2)"), "30");  // the host array changed
    // Both calls return the same shared array, and the script sees it as one object.
    EXPECT_EQ(Eval("rawequal(c:Items(), a)"), "true");
    EXPECT_EQ(Eval("hits.Length .. ':' .. hits:getItem(1)"), "2:8");
    // A host array is accepted where a Lua sequence is: 1 + 2 + 30 = 33.
    EXPECT_EQ(Eval("c:Sum(c:Items())"), "33");
    // Host indexes start at 0, so 3 is the first one past the end.
    EXPECT_EQ(ErrorOf("a:getItem(3)"), "index 3 out of range (length 3)");
    EXPECT_EQ(ErrorOf("c:Sum({1, 'x'})"),
              "bad argument #2 to 'Sum' (array of number expected, got an element that is string)");
}

TEST_F(LuaTest, BadCallsRaiseNamedScriptErrorsAndKeepTheStackBalanced) {
    Run("c = Sample.Counter()");
    struct Case {
        const char* code;
        const char* want;
    };
    // In c:Add(1) the missing b is argument 3, as self counts as the first. c.Add(5, 1, 2) uses a
    // dot, so 5 takes the place of self and is refused as an object. 2^40 is a valid Lua number
    // but doesn't fit the int field, so it is refused instead of wrapping.
    const Case cases[] = {
        {"c:Add('x', 1)", "bad argument #2 to 'Add' (number expected, got string)"},
        {"c:Add(1)", "bad argument #3 to 'Add' (number expected, got no value)"},
        {"c.Add(5, 1, 2)", "'number' is not an object of type Sample.Counter"},
        {"c:Fail('boom')", "counter failed: boom"},
        {"c.count = 'many'", "bad argument #2 to 'count' (number expected, got string)"},
        {"c.count = 2^40",
         "bad argument #2 to 'count' (number in the range of its integer type expected, got "
         "1099511627776.000000)"},
        {"c:Offset(Sample.Counter())",
         "bad argument #2 to 'Offset' (Sample.Point expected, got Sample.Counter)"},
        {"c.onPing = 5",
         "bad argument #2 to 'onPing' (function, nil, a callback or a {op, function} table "
         "expected, got number)"},
    };
    lua_State* L = rt.State();
    for (const Case& c : cases) {
        // Measured for every case, so a leftover value is reported against the call that caused
        // it.
        int top = lua_gettop(L);
        EXPECT_EQ(ErrorOf(c.code), c.want) << c.code;
        EXPECT_EQ(lua_gettop(L), top);
    }
    // Integers truncate toward zero.
    EXPECT_EQ(Eval("(function() c.count = -2.7; return c.count end)()"), "-2");
}

TEST_F(LuaTest, HostFailuresUnwindThroughDestructors) {
    // The failing operation holds a std::string argument and throws; the
    // script gets the text and the host state stays usable.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ErrorOf("Sample.Counter():Fail(string.rep('x', 100))"),
                  "counter failed: " + std::string(100, 'x'));
    // A normal call on a new object after a hundred failures: 1 + 1 + 1 = 3.
    EXPECT_EQ(Eval("Sample.Counter(1):Add(1, 1)"), "3");
}

TEST_F(LuaTest, ListBoxesAreZeroBased) {
    // The list type must be registered before the script runs, since List_string is the global it
    // calls to create one.
    engine::lua::RegisterList<std::string>(rt.State(), "List_string");
    Run(R"(
        l = List_string()
        l:Add("a"); l:Add("b"); l:Add("c")
        l:setItem(1, "B")
        removed = l:Remove("a")
    )");
    EXPECT_EQ(Eval("l.Count"), "2");
    // Removing "a" moves the later items down, so the "B" written at index 1 is now at 0.
    EXPECT_EQ(Eval("l:getItem(0)"), "B");
    EXPECT_EQ(Eval("l:Contains('c')"), "true");
    EXPECT_EQ(Eval("removed"), "true");
    // Two items are left, so the valid indexes are 0 and 1.
    EXPECT_EQ(ErrorOf("l:getItem(2)"), "index 2 out of range (count 2)");
    Run("l:Clear()");
    EXPECT_EQ(Eval("l.Count"), "0");
}
