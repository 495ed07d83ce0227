/*
 * Registers ResUpdater.ResDumper for scripts with an empty constructor and Dump; TakeReport and
 * Latest are not exposed.
 */
#include "devtools/census/wrap_ResDumper.h"

#include "devtools/census/ResDumper.h"
#include "engine/lua/Class.h"

namespace ResUpdater {

void BindResDumper(lua_State* L) {
    engine::lua::Class<ResDumper>(L, "ResUpdater.ResDumper")
        .ctor<engine::lua::Args<>>()
        .staticMethod<&ResDumper::Dump>("Dump")
        .finish();
}

}  // namespace ResUpdater
