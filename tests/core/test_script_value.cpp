/*
 * Checks the binary form of script values from both sides: what Encode writes must decode to an
 * equal value, and bad bytes or unsupported values must raise BinaryObjectError. The malformed
 * inputs are built by hand from a shared header plus a short body, so they do not depend on the
 * encoder. Nesting is tested against the same depth limit in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/files/ScriptValue.h"

using Utils::BinaryObject;
using Utils::BinaryObjectError;
using Utils::ScriptList;
using Utils::ScriptMap;
using Utils::ScriptValue;

namespace {

// The four marker bytes and the version byte that Decode expects in front of a value. On its own
// it is a malformed input, because no value follows.
std::vector<std::uint8_t> Header() {
    return {'B', 'R', 'S', 'V', 1};
}

// Puts a body behind a valid header, so that a failure comes from the body and not from the marker
// or version.
std::vector<std::uint8_t> With(std::initializer_list<std::uint8_t> body) {
    auto bytes = Header();
    bytes.insert(bytes.end(), body);
    return bytes;
}

}  // namespace

TEST(BinaryObjectTest, RoundTripsEveryKindOfValue) {
    // The first text passes its length of 20 explicitly because it contains a zero byte, which
    // would end a plain C string early. The maps mix text, number and boolean keys.
    const ScriptValue values[] = {
        ScriptValue(),
        ScriptValue(true),
        ScriptValue(false),
        ScriptValue(0.1),
        ScriptValue(-0.0),
        ScriptValue(1e308),
        ScriptValue(std::string("\xe4\xb8\xad text with \0 zero", 20)),
        ScriptValue(std::string()),
        ScriptValue(ScriptList{1, "two", ScriptValue(), ScriptList{}, ScriptMap{}}),
        ScriptValue(ScriptMap{{"name", "hero"},
                              {1, ScriptList{true, false}},
                              {true, ScriptMap{{2.5, "nested"}}},
                              {"empty", ScriptValue()}}),
    };
    for (const ScriptValue& value : values) {
        const auto bytes = BinaryObject::Encode(value);
        EXPECT_EQ(BinaryObject::Decode(bytes), value);
    }
    const auto inf = BinaryObject::Decode(BinaryObject::Encode(ScriptValue(INFINITY)));
    EXPECT_TRUE(std::isinf(std::get<double>(inf.Get())));
}

TEST(BinaryObjectTest, MalformedInputRaisesAClearError) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each pair opens a list with one element, and the closing 0 is a nil that completes the
    // innermost one. The data is therefore well formed, and depth is the sole reason to refuse it.
    std::vector<std::uint8_t> deep = Header();
    for (int k = 0; k <= BinaryObject::kMaxDepth + 1; ++k)
        deep.insert(deep.end(), {5, 1});
    deep.push_back(0);
    // Counts and lengths are checked against the bytes that remain: the truncated list announces
    // two elements and carries one, and the text announces ten bytes and carries one. A value
    // followed by extra bytes is also refused.
    const Case cases[] = {
        {"empty", {}},
        {"bad magic", {'X', 'R', 'S', 'V', 1, 0}},
        {"other version", {'B', 'R', 'S', 'V', 2, 0}},
        {"header only", Header()},
        {"unknown tag", With({9})},
        {"short number", With({3, 1, 2, 3})},
        {"text longer than the data", With({4, 10, 'a'})},
        {"huge list count", With({5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"endless varint", With({4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"truncated list", With({5, 2, 0})},
        {"nil map key", With({6, 1, 0, 0})},
        {"list as map key", With({6, 1, 5, 0, 0})},
        {"trailing bytes", With({0, 0})},
        {"nested too deeply", deep},
    };
    for (const Case& c : cases) {
        // Catching just BinaryObjectError means that any other exception, such as a failed
        // allocation from the huge count, escapes and fails the test.
        try {
            BinaryObject::Decode(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const BinaryObjectError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("binary object: ", 0), 0u) << c.what << ": " << e.what();
        }
    }
}

// Nil, lists and NaN are refused as map keys when writing.
TEST(BinaryObjectTest, RefusesValuesItCannotWrite) {
    EXPECT_THROW(BinaryObject::Encode(ScriptValue(ScriptMap{{ScriptValue(), 1}})), BinaryObjectError);
    EXPECT_THROW(BinaryObject::Encode(ScriptValue(ScriptMap{{ScriptList{}, 1}})), BinaryObjectError);
    EXPECT_THROW(BinaryObject::Encode(ScriptValue(ScriptMap{{ScriptValue(NAN), 1}})), BinaryObjectError);
    ScriptValue deep;
    // Wraps the value kMaxDepth + 2 times, the same nesting as the malformed input above.
    for (int k = 0; k <= BinaryObject::kMaxDepth + 1; ++k)
        deep = ScriptValue(ScriptList{deep});
    EXPECT_THROW(BinaryObject::Encode(deep), BinaryObjectError);
}
