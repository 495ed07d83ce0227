// Any text as what crosses the platform layer: an envelope a script sends
// to the back-end, a message the platform shell sends back (with a waiting
// host callback to answer), and JSON handed to the scripts as Lua data and
// read back from them. Failures are errors of their own kinds, answers are
// JSON, and a value read back from a script reads back the same again.
//
// Input: one byte picks the path, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <lua.hpp>

#include "FuzzInput.h"
#include "engine/io/BoundedJson.h"
#include "engine/log/Log.h"
#include "platform/facade/EditorHelper.h"
#include "platform/facade/LogRedaction.h"
#include "platform/facade/PlatformError.h"
#include "platform/facade/wrap_JsonValue.h"

namespace {

lua_State* State() {
    static lua_State* L = luaL_newstate();
    return L;
}

// The value as a script sees it, read back; nothing when the script side
// refuses it (too deep for a script table).
std::optional<Platform::Json> ThroughScript(const Platform::Json& value) {
    lua_State* L = State();
    const int top = lua_gettop(L);
    try {
        engine::lua::PushJson(L, value);
        Platform::Json back = engine::lua::ReadJson(L, -1);
        lua_settop(L, top);
        return back;
    } catch (const std::exception&) {
        lua_settop(L, top);
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);
    fuzz::FuzzInput in(data, size);
    const int path = in.Byte() % 3;
    const std::string text = in.RemainingText();
    Platform::EditorHelper helper;
    switch (path) {
        case 0: {  // a script's envelope to the back-end
            const std::optional<std::string> answer = Platform::EditorHelper::_callPlatformInterface(text, &helper);
            if (answer && !answer->empty()) (void)engine::ParseBoundedJson<Platform::Json>(*answer);
            (void)Platform::KeyListOfText(text);
            break;
        }
        case 1: {  // the shell's message, one host callback waiting for "k1"
            Platform::PlatformHelper::resultCallBackMap.clear();
            Platform::PlatformHelper::resultCallBackMap["k1"] = [](const Platform::Json& params) {
                (void)ThroughScript(params);
            };
            try {
                helper.OnCallbackFromPlatform(text);
            } catch (const Platform::PlatformError&) {
            }
            Platform::PlatformHelper::resultCallBackMap.clear();
            break;
        }
        default: {  // JSON to a script and back
            Platform::Json value;
            try {
                value = engine::ParseBoundedJson<Platform::Json>(text);
            } catch (const std::exception&) {
                return 0;
            }
            (void)Platform::KeyList(value);
            const std::optional<Platform::Json> once = ThroughScript(value);
            if (!once) return 0;
            const std::optional<Platform::Json> twice = ThroughScript(*once);
            fuzz::Require(twice && *twice == *once);
            break;
        }
    }
    return 0;
}
