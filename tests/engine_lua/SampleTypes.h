#pragma once
// Small host classes that exercise every binder feature, and a fixture that
// runs Lua against them.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "tests/support/ScriptProbe.h"

namespace sample {

using engine::lua::Delegate;
using engine::lua::Out;

struct Point {    // a record
    float x = 0;  // Horizontal.
    float y = 0;  // Vertical.
    Point() = default;
    Point(float x, float y) : x(x), y(y) {}
    float Length2() const { return x * x + y * y; }
};

struct Grid {               // a record without a declared constructor
    int width = 0;          // Cells across.
    Point origin;           // A nested record.
    std::vector<int> hits;  // An array field.
};

enum class Mode { Off = 0, On = 1, Auto = 2 };

using Pinged = Delegate<struct PingedTag, void(int)>;
using Echoed = Delegate<struct EchoedTag, void(int)>;  // same signature, another callback type
using Judge = Delegate<struct JudgeTag, bool(int)>;
using Measure = Delegate<struct MeasureTag, float(int)>;
using Named = Delegate<struct NamedTag, void(const std::string&, const std::string&)>;

class Node;
class Counter;
using Picker = Delegate<struct PickerTag, Node*()>;
using Visited = Delegate<struct VisitedTag, void(Counter*, const engine::Vec3&)>;

class Counter : public std::enable_shared_from_this<Counter> {
public:
    Counter() = default;
    explicit Counter(int start) : count(start) {}
    Counter(std::string n, int start) : count(start), name(std::move(n)) {}
    virtual ~Counter() = default;

    int count = 0;                    // Public field.
    std::string name;                 // Public field.
    Point origin;                     // A record field.
    const int limit = 100;            // Read-only field.
    Mode mode = Mode::Off;            // Enumeration field.
    Pinged onPing;                    // Callback slot.
    Judge judge;                      // Callback slot with a result.
    Measure measure;                  // Callback slot with a number result.
    Named named;                      // Callback slot with two strings.
    Picker picker;                    // Callback slot with an object result.
    Echoed onEcho;                    // Callback slot of the same signature as onPing.
    Visited onVisit;                  // Callback slot with object and vector arguments.
    static inline int instances = 7;  // Static field.

    double Add(double a, double b) { return count += static_cast<int>(a + b); }
    std::string Set(int v) {
        count = v;
        return "int";
    }
    std::string Set(const std::string& v) {
        name = v;
        return "string";
    }
    std::string Set(int a, int b) {
        count = a * b;
        return "pair";
    }
    int GetValue() const { return count * 10; }
    void SetValue(int v) { count = v / 10; }
    // Result first, then the out values in order.
    bool Split(int v, Out<int>& half, Out<int>& rest) {
        half.value = v / 2;
        rest.value = v - v / 2;
        return v % 2 == 0;
    }
    // A by-reference parameter: read and returned.
    void Bump(int& v, std::string& tag) {
        v += count;
        tag += "!";
    }
    void Fail(const std::string& why) { throw std::runtime_error("counter failed: " + why); }
    Point Offset(const Point& p) const { return Point(p.x + count, p.y + count); }
    int Sum(const std::vector<int>& values) const {
        int s = 0;
        for (int v : values)
            s += v;
        return s;
    }
    std::shared_ptr<std::vector<int>> Items() { return items_; }
    engine::Vec3 Scale(const engine::Vec3& v) const { return v * static_cast<float>(count); }
    std::shared_ptr<Counter> Self() { return shared_from_this(); }
    Counter* Raw() { return this; }
    int Fire(int v) {
        onPing(v);
        return count;
    }
    bool Ask(int v) { return judge(v); }
    void Visit() { onVisit(this, engine::Vec3(1, 2, 3)); }
    // A callback parameter of an operation.
    void SetHandler(Pinged handler) { onPing = std::move(handler); }
    float Size(int v) { return measure(v); }

    static int Twice(int v) { return v * 2; }
    static std::string Kind() { return "counter"; }

private:
    std::shared_ptr<std::vector<int>> items_ = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
};

class Special : public Counter {  // derived class
public:
    Special() : Counter(5) {}
    int Extra() const { return count + 1000; }
};

class Hidden : public Special {  // derived, never registered
public:
    Hidden() = default;
};

class Node {  // plain class without a constructor
public:
    explicit Node(std::string n) : name(std::move(n)) {}
    std::string name;  // Label.
};

class Other {
public:
    int x = 3;  // Unrelated type for type errors.
};

// Registers Sample.Point, Sample.Grid, Sample.Mode, Sample.Counter,
// Sample.Special, Sample.Node, Sample.Other.
void Register(lua_State* L);

}  // namespace sample

// A runtime with the sample types registered.
class LuaTest : public ::testing::Test {
protected:
    LuaTest() { sample::Register(rt.State()); }

    // Runs `code`, failing the test on a compile or run-time error.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    // Evaluates a Lua expression and returns it as a string (tostring).
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // The error message raised by `code` (empty when it did not raise).
    std::string ErrorOf(const std::string& code) { return lua.ErrorOf(code); }

    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};
