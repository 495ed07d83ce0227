#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/app/Settings.h"
#include "engine/io/BoundedJson.h"
#include "engine/log/Log.h"
#include "engine/lua/Errors.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/facade/wrap_JsonValue.h"
#include "tests/support/TempDir.h"

// JSON values handed to scripts: deep but allowed values arrive whole, values
// past the nesting bound are an error rather than a broken script stack.

namespace {

Platform::Json Nested(int levels) {
    std::string text = std::string(levels, '[') + "7" + std::string(levels, ']');
    return Platform::Json::parse(text);
}

// Runs `work` on a thread with the 8 MiB stack of the host's main thread,
// whatever stack the test itself was given.
void OnMainThreadSizedStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8u << 20);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

}  // namespace

TEST(JsonDepthTest, TheDeepestValueTheBoundAdmitsIsSafeEverywhereItGoes) {
    engine::Settings::Set("json.maxDepth", std::int64_t{100000});
    const int cap = engine::JsonMaxDepth();
    EXPECT_EQ(cap, engine::kMaxJsonMaxDepth);
    testsupport::TempDir dir;
    const std::string saved = engine::Application::persistentDataPath;
    engine::Application::persistentDataPath = dir.path().string();
    OnMainThreadSizedStack([&] {
        // Parsing, writing, copying, comparing and handing it to scripts.
        const std::string text = std::string(cap, '[') + "7" + std::string(cap, ']');
        const Platform::Json value = engine::ParseBoundedJson<Platform::Json>(text);
        EXPECT_THROW(engine::ParseBoundedJson("[" + text + "]"), engine::JsonDepthError);
        EXPECT_EQ(value.dump(), text);
        const Platform::Json copy = value;
        EXPECT_EQ(copy, value);
        engine::lua::ScriptRuntime rt;
        engine::lua::PushJson(rt.State(), value);
        lua_setglobal(rt.State(), "deep");
        EXPECT_TRUE(rt.RunChunk("local v = deep for i = 1, " + std::to_string(cap) +
                                " do v = v[1] end assert(v == 7)"));

        // A preferences file and a setting holding it: each is reported
        // (with the value written out) and left aside.
        std::ofstream(engine::Preferences::FilePath())
            << "{\"deep\": " << std::string(cap - 1, '[') << std::string(cap - 1, ']') << ", \"kept\": 3}";
        engine::LogCapture log;
        engine::Preferences::Unload();
        EXPECT_EQ(engine::Preferences::GetInt("kept"), 3);
        EXPECT_TRUE(log.Contains("key \"deep\" holds [[["));
        engine::Settings::ApplyOverride("test.deep=" + text);
        EXPECT_EQ(engine::Settings::GetInt("test.deep", 5), 5);
    });
    engine::Preferences::Unload();
    engine::Application::persistentDataPath = saved;
    engine::Settings::Remove("test.deep");
    engine::Settings::Remove("json.maxDepth");
}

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
