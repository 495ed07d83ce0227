/*
 * Registers the wait instructions and the URL fetch handle with a Lua state. The small free
 * functions take the fetch object as their first argument, and the class binder receives them as
 * template arguments, so reading a property from a script ends in one accessor call on the fetch.
 */
#include "engine/lua/WaitBindings.h"

#include "engine/lua/Class.h"
#include "engine/net/UrlFetch.h"
#include "engine/tasks/WaitInstruction.h"

namespace engine::lua {

namespace {
std::string FetchText(UrlFetch& f) {
    return f.text();
}
const std::string& FetchError(UrlFetch& f) {
    return f.error();
}
bool FetchIsDone(UrlFetch& f) {
    return f.isDone();
}
float FetchProgress(UrlFetch& f) {
    return f.progress();
}
long FetchResponseCode(UrlFetch& f) {
    return f.responseCode();
}
UrlFetchHandle FetchGet(const std::string& url) {
    return UrlFetch::Get(url);
}
}  // namespace

void BindWaitInstructions(lua_State* L) {
    Class<YieldInstruction>(L, "YieldInstruction").finish();
    Class<WaitForSeconds, YieldInstruction>(L, "WaitForSeconds")
        .ctor<Args<float>>()
        .field<&WaitForSeconds::seconds>("seconds")
        .finish();
    Class<WaitForEndOfFrame, YieldInstruction>(L, "WaitForEndOfFrame").ctor<Args<>>().finish();
    // No constructor is bound, so in this table scripts get a handle through Get; the five
    // properties are bound with a getter alone.
    Class<UrlFetch>(L, "UrlFetch")
        .staticMethod<&FetchGet>("Get")
        .property<&FetchIsDone>("isDone")
        .property<&FetchError>("error")
        .property<&FetchText>("text")
        .property<&FetchProgress>("progress")
        .property<&FetchResponseCode>("responseCode")
        .finish();
}

}  // namespace engine::lua
