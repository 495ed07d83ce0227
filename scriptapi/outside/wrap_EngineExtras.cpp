// Placeholder registrations, replaced by the real stand-ins.
#include <string>

#include "engine/lua/Class.h"
#include "scriptapi/outside/OutsideTypes.h"

namespace scriptapi {

namespace {
engine::lua::BindList Placeholders(const char* group, int n) {
    engine::lua::BindList list;
    for (int i = 0; i < n; ++i)
        list.push_back([group, i](lua_State* L) { engine::lua::Enum(L, std::string("Placeholder.") + group + std::to_string(i)).finish(); });
    return list;
}
}  // namespace

void BindIOSGeneration(lua_State* L) { Placeholders("BindIOSGeneration", 1).front()(L); }
engine::lua::BindList EngineExtrasBindList() { return Placeholders("EngineExtrasBindList", 3); }

}  // namespace scriptapi
