#include <gtest/gtest.h>

#include <string>

#include "engine/io/BoundedJson.h"
#include "engine/lua/Errors.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/facade/wrap_JsonValue.h"

// JSON values handed to scripts: deep but allowed values arrive whole, values
// past the nesting bound are an error rather than a broken script stack.

namespace {

Platform::Json Nested(int levels) {
    std::string text = std::string(levels, '[') + "7" + std::string(levels, ']');
    return Platform::Json::parse(text);
}

}  // namespace

TEST(JsonDepthTest, DeepValuesReachScriptsWholeAndTooDeepOnesAreAnError) {
    engine::lua::ScriptRuntime rt;
    lua_State* L = rt.State();
    engine::lua::PushJson(L, Nested(250));
    lua_setglobal(L, "deep");
    ASSERT_TRUE(rt.RunChunk("local v = deep for i = 1, 250 do v = v[1] end assert(v == 7)"));
    EXPECT_THROW(engine::lua::PushJson(L, Nested(300)), engine::lua::ScriptError);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(JsonDepthTest, ParsingStopsAtTheBound) {
    EXPECT_NO_THROW(engine::ParseBoundedJson(std::string(256, '[') + std::string(256, ']')));
    EXPECT_THROW(engine::ParseBoundedJson(std::string(257, '[') + std::string(257, ']')), engine::JsonDepthError);
    EXPECT_THROW(engine::ParseBoundedJson(std::string(100000, '[')), engine::JsonDepthError);
    EXPECT_THROW(engine::ParseBoundedJson("{\"a\": [1,"), nlohmann::json::parse_error);
}
