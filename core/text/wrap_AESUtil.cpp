/*
 * Registers the class Utils.AESUtil with the script runtime. The two local functions hand value,
 * key and iv on unchanged as strings and return the result as it comes, adding no checks.
 */
#include "core/text/AESUtil.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"

namespace {

std::string Encrypt(const std::string& value, const std::string& key, const std::string& iv) {
    return Utils::AESUtil::Encrypt(value, key, iv);
}
std::string Decrypt(const std::string& value, const std::string& key, const std::string& iv) {
    return Utils::AESUtil::Decrypt(value, key, iv);
}

}  // namespace

void BindAESUtil(lua_State* L) {
    using namespace engine::lua;
    Class<Utils::AESUtil>(L, "Utils.AESUtil")
        .ctor<Args<>>()
        .staticMethod<&Encrypt>("Encrypt")
        .staticMethod<&Decrypt>("Decrypt")
        .finish();
}
