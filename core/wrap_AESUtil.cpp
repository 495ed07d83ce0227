/*
 * Registers two classes with the script runtime, each through its own function that takes the
 * script state. The encryption calls pass through thin wrappers that forward their three strings
 * unchanged, while CreateIntArray is bound directly, without a wrapper.
 */
#include "core/AESUtil.h"
#include "core/MemoryHolder.h"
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

void BindMemoryHolder(lua_State* L) {
    using namespace engine::lua;
    Class<Utils::MemoryHolder>(L, "Utils.MemoryHolder")
        .ctor<Args<>>()
        .staticMethod<&Utils::MemoryHolder::CreateIntArray>("CreateIntArray")
        .finish();
}
