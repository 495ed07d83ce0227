// What scripts see of the byte buffer, the marshalling stream and the link
// settings: constructors and overloads, chaining, the errors they raise.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/DateTime.h"
#include "engine/lua/ScriptRuntime.h"
#include "net/link/LinkHelper.h"
#include "net/wrap_Net.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Runs Lua expressions and chunks against the Aio bindings and compares the text of their results
// or errors with C++ literals. Every test gets its own runtime from the fixture, with the bindings
// registered before the body starts. Eval and ErrorOf go through a probe on the same runtime that
// RunChunk uses, so a global set in a chunk can be read by a later Eval. The link port is a C++
// static outside that runtime, so it is the one value the fixture has to put back.
class NetScripts : public ::testing::Test {
protected:
    NetScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::BindDateTime(rt.State());  // the link helper's dates
        engine::lua::RegisterNow(rt.State(), Aio::GetNetBindList());
    }
    // A port written by a script outlives the Lua state. Without this reset, the test that sets
    // 4321 would fail its own opening check for 10016 when repeated in one process.
    ~NetScripts() override { Aio::LinkHelper::linkPort = 10016; }

    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    std::string ErrorOf(const std::string& code) { return lua.ErrorOf(code); }

    // Must stay declared before the probe, which is built from it: members are constructed in
    // declaration order and destroyed in reverse.
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(NetScripts, RegistrationsAreSound) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    // The first problem is read only when the list has one, since front() on an empty container is
    // undefined.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(Eval("type(Aio.Octets.Wrap)"), "function");
    EXPECT_EQ(Eval("Aio.Octets().Equals"), "nil");  // equality and hash code stay hidden
}

TEST_F(NetScripts, OctetsFormsChainAndReadBack) {
    // Ranges of a source are start and length: {1, 2, 3}, 1, 2 skips one byte and takes two,
    // giving 0203. Erase takes a half-open pair instead, so Erase(2, 5) drops indexes 2, 3 and 4.
    // CompareTo returns the byte difference, here 255 - 2 = 253, and getItem counts from zero.
    const struct {
        const char* expr;
        const char* value;
    } cases[] = {
        {"Aio.Octets().Capacity", "128"},
        {"Aio.Octets(1000).Capacity", "1024"},
        {"Aio.Octets({1, 2, 3, 4}, 2).Count", "2"},
        {"Aio.Octets({1, 2, 3}).Count", "3"},
        {"Aio.Octets({1, 2, 3}, 1, 2):ToHexString()", "0203"},
        {"Aio.Octets(Aio.Octets({9, 8}), 1, 1):ToHexString()", "08"},
        {"Aio.Octets(Aio.Octets({7})):ToHexString()", "07"},
        {"Aio.Octets():Append(65):Append({66, 67}):Append(Aio.Octets({68})):ToHexString()", "41424344"},
        {"Aio.Octets({1, 2}):Insert(0, {7, 8}):ToHexString()", "07080102"},
        {"Aio.Octets({0, 1, 2, 3, 4, 5}):Erase(2, 5):ToHexString()", "000105"},
        {"Aio.Octets.Wrap({5, 6, 7}, 2):ToHexString()", "0506"},
        {"Aio.Octets({1, 255}):CompareTo(Aio.Octets({1, 2}))", "253"},
        {"Aio.Octets({3, 4}):GetBytes():getItem(1)", "4"},
        {"Aio.Octets.DefaultSize", "128"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
    EXPECT_EQ(Eval("Aio.Octets({3, 4}).ByteArray.Length"), "128");  // the whole storage
    // rawequal bypasses any __eq metamethod, so this shows that Append hands back the very same
    // Lua value. The function wrapper turns the statements into one expression for Eval.
    EXPECT_EQ(Eval("(function() local o = Aio.Octets(); return rawequal(o:Append(1), o) end)()"), "true");
}

TEST_F(NetScripts, OctetsErrorsReachTheScript) {
    EXPECT_NE(ErrorOf("Aio.Octets().Count = 200").find("out of the range"), std::string::npos);
    EXPECT_NE(ErrorOf("Aio.Octets():Append(nil)").find("Value cannot be null"), std::string::npos);
    // Start 1 plus length 1 ends at 2, past the single byte of the table.
    EXPECT_NE(ErrorOf("Aio.Octets():Append({1}, 1, 1)").find("out of bounds"), std::string::npos);
    // The whole message is compared: no Append overload takes a string, and a failed constructor
    // match reports different text.
    EXPECT_EQ(ErrorOf("Aio.Octets():Append('x')"), "No matched override function Append to call");
    EXPECT_EQ(ErrorOf("Aio.Octets(true)"), "New object failed.");
    // Index 128 is the first one past the default storage; the limit is the capacity, not Count.
    EXPECT_NE(ErrorOf("Aio.Octets():GetByte(128)").find("outside the bounds"), std::string::npos);
}

TEST_F(NetScripts, StreamMarshalsAndUnmarshals) {
    // The names are globals on purpose, so that the Eval calls below can read them. Values carry
    // no type tags, so they must be read in the order they were written.
    ASSERT_TRUE(rt.RunChunk(R"(
        os = Aio.OctetsStream()
        os:MarshalInt(-2):MarshalString("ab"):MarshalSize(300):MarshalBytes({1, 2}):MarshalBool(true)
        hex = os.Data:ToHexString()
        back = Aio.OctetsStream(os.Data)
        a = back:UnmarshalInt()
        s = back:UnmarshalString()
        n = back:UnmarshalSize()
        b = back:UnmarshalBytes()
        flag = back:UnmarshalBool()
    )",
                            "=test"));
    // By line: -2 as a big-endian int; length 4, then two UTF-16 units with the low byte first;
    // 300 = 0x012c with the two-byte size mark 0x80 set in its first byte; length 2 and two bytes;
    // true.
    EXPECT_EQ(Eval("hex"),
              "fffffffe"
              "0461006200"
              "812c"
              "020102"
              "01");
    EXPECT_EQ(Eval("a"), "-2");
    EXPECT_EQ(Eval("s"), "ab");
    EXPECT_EQ(Eval("n"), "300");
    EXPECT_EQ(Eval("b.Length"), "2");
    EXPECT_EQ(Eval("flag"), "true");
    EXPECT_EQ(Eval("back.Eos"), "true");
    EXPECT_EQ(Eval("rawequal(back.Data, os.Data)"), "true");  // one shared buffer

    // A short read is the marshal error; a negative length is not.
    EXPECT_NE(ErrorOf("Aio.OctetsStream(Aio.Octets({0, 1})):UnmarshalInt()").find("MarshalException"),
              std::string::npos);
    // The five-byte size form holds a full 32-bit value, here -1, so the length is refused as
    // negative before any body is looked for.
    EXPECT_NE(ErrorOf("Aio.OctetsStream(Aio.Octets({0xE0, 0xFF, 0xFF, 0xFF, 0xFF})):UnmarshalBytes()")
                  .find("Negative length"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Aio.OctetsStream().Position = -1").find("out of the range"), std::string::npos);
}

TEST_F(NetScripts, LinkSettingsAndKeyHelpers) {
    EXPECT_EQ(Eval("Aio.LinkHelper.linkPort"), "10016");
    ASSERT_TRUE(rt.RunChunk("Aio.LinkHelper.linkPort = 4321", "=test"));
    EXPECT_EQ(Aio::LinkHelper::linkPort, 4321);
    EXPECT_EQ(Eval("Aio.LinkHelper.userNamePrefix"), "prefix");
    EXPECT_EQ(Eval("Aio.LinkHelper.DateStart.Year"), "1970");
    // The bound separates milliseconds from seconds, which would give a number a thousand times
    // smaller.
    EXPECT_EQ(Eval("Aio.LinkHelper.CurrentTimeMillis() > 1.6e12"), "true");
    EXPECT_EQ(Eval("Aio.LinkHelper.Concat({1}, {2, 3}).Length"), "3");
    // RFC 2202 case 2, with the message split into identity and nonce.
    EXPECT_EQ(
        Eval("Aio.Octets(Aio.LinkHelper.GenerateKeyByPassword({0x77, 0x68, 0x61, 0x74}, {0x4A, 0x65, 0x66, "
             "0x65}, {0x20, 0x64, 0x6F, 0x20, 0x79, 0x61, 0x20, 0x77, 0x61, 0x6E, 0x74, 0x20, 0x66, 0x6F, "
             "0x72, 0x20, 0x6E, 0x6F, 0x74, 0x68, 0x69, 0x6E, 0x67, 0x3F})):ToHexString()"),
        "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_NE(ErrorOf("Aio.LinkHelper.Concat(nil, {1})").find("Value cannot be null"), std::string::npos);
}
