#include <memory>
#include <vector>

#include "engine/lua/Class.h"
#include "presentation/cutscene/LuaPut.h"
#include "presentation/wrap_Presentation.h"

namespace {
// A script-made object put in as the single object must outlive the script's
// own references to it, so its owner is held here while it is the instance.
std::shared_ptr<LuaPut>& ScriptInstance() {
    static std::shared_ptr<LuaPut> held;
    return held;
}
LuaPut* GetInstanceOf() { return LuaPut::instance; }
void SetInstanceOf(std::shared_ptr<LuaPut> p) {
    LuaPut::instance = p.get();
    ScriptInstance() = std::move(p);
}
std::vector<std::string> GetReplaceStr(LuaPut* p) { return {p->replaceStr.begin(), p->replaceStr.end()}; }
// A script array sets the texts in order; missing ones become unset.
void SetReplaceStr(LuaPut* p, std::vector<std::string> v) {
    for (std::size_t i = 0; i < p->replaceStr.size(); ++i) p->replaceStr[i] = i < v.size() ? v[i] : std::string();
}
}  // namespace

void BindLuaPut(lua_State* L) {
    engine::lua::Class<LuaPut>(L, "LuaPut")
        .ctor<engine::lua::Args<>>()
        .staticProperty<&GetInstanceOf, &SetInstanceOf>("instance")
        .field<&LuaPut::isBoy>("isBoy")
        .field<&LuaPut::career>("career")
        .field<&LuaPut::HeroName>("HeroName")
        .field<&LuaPut::Role1Go>("Role1Go")
        .field<&LuaPut::Role2Go>("Role2Go")
        .field<&LuaPut::isRole1Boy>("isRole1Boy")
        .field<&LuaPut::isRole2Boy>("isRole2Boy")
        .field<&LuaPut::volume>("volume")
        .property<&GetReplaceStr, &SetReplaceStr>("replaceStr")
        .slot<&LuaPut::ActSetWeather>("ActSetWeather")
        .staticMethod<&LuaPut::GetInstance>("GetInstance")
        .method<&LuaPut::SetReplace>("SetReplace")
        .method<&LuaPut::SetRoleGo>("SetRoleGo")
        .method<&LuaPut::Check>("Check")
        .finish();
}
