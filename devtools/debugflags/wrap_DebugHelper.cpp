/*
 * Publishes the object formatter to scripts as a class with an argument-less constructor and
 * class-wide functions. Most entries bind straight to DebugHelper; the two that accept an
 * arbitrary script value go through local adapters, which unwrap the DescribedValue and forward
 * what it holds.
 */
#include "devtools/debugflags/wrap_DebugHelper.h"

#include "devtools/debugflags/DebugHelper.h"
#include "engine/lua/Class.h"
#include "engine/lua/DescribedValue.h"

namespace Utils {

namespace {
// The formatter takes any script value: host objects through their
// descriptions, everything else as nothing to list.
std::string FormatOutputOf(engine::lua::DescribedValue instance) {
    return DebugHelper::FormatOutput(instance.value);
}
// The depth is passed on unchecked, so zero or a negative number reaches DebugHelper as the script
// gave it.
void FormatComplexOf(engine::lua::DescribedValue instance, int depth) {
    DebugHelper::FormatComplex(instance.value, depth);
}
}  // namespace

void BindDebugHelper(lua_State* L) {
    engine::lua::Class<DebugHelper>(L, "Utils.DebugHelper")
        .ctor<engine::lua::Args<>>()
        .staticMethod<&DebugHelper::IsBehaviour>("IsBehaviour")
        .staticMethod<&DebugHelper::IsScriptBehaviour>("IsScriptBehaviour")
        .staticMethod<&DebugHelper::Test>("Test")
        .staticMethod<&FormatOutputOf>("FormatOutput")
        .staticMethod<&DebugHelper::ShowStatic>("ShowStatic")
        .staticMethod<&DebugHelper::ShowNonPublic>("ShowNonPublic")
        .staticMethod<&FormatComplexOf>("FormatComplex")
        .finish();
}

}  // namespace Utils
