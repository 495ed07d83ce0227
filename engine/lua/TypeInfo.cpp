/*
 * Answers the binder's type questions by walking base links, and keeps one process-wide,
 * mutex-guarded map from C++ type to TypeInfo, which TypeOf fills and FindByRtti reads.
 */
#include "engine/lua/TypeInfo.h"

#include <mutex>
#include <unordered_map>

namespace engine::lua {

namespace {
struct RttiMap {
    std::mutex mutex;
    std::unordered_map<std::type_index, TypeInfo*> map;
};
RttiMap& Rtti() {
    // Allocated once and never deleted, so a lookup made during static destruction still finds a
    // live map.
    static RttiMap* map = new RttiMap();
    return *map;
}
}  // namespace

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == other) return true;
    return false;
}

void* TypeInfo::CastTo(void* ptr, const TypeInfo* target) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        if (t == target) return ptr;
        if (t->base == nullptr || t->toBase == nullptr) return nullptr;
        // Each hop may shift the address, so conversions run one base at a time; a null pointer
        // stays null.
        ptr = ptr ? t->toBase(ptr) : nullptr;
    }
    return nullptr;
}

const TypeInfo* FindByRtti(const std::type_info& type) {
    RttiMap& rtti = Rtti();
    std::lock_guard lock(rtti.mutex);
    auto it = rtti.map.find(std::type_index(type));
    return it == rtti.map.end() ? nullptr : it->second;
}

void RememberRtti(const std::type_info& type, TypeInfo* info) {
    RttiMap& rtti = Rtti();
    std::lock_guard lock(rtti.mutex);
    // emplace leaves an existing entry alone, so the first TypeInfo remembered for a type stays.
    rtti.map.emplace(std::type_index(type), info);
}

}  // namespace engine::lua
