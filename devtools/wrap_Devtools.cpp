#include "devtools/wrap_Devtools.h"

#include "devtools/console/wrap_ADebugServer.h"
#include "devtools/rerun/wrap_PrintLua.h"

namespace devtools {

engine::lua::BindList GetDevtoolsBindList() {
    return {ADebugger::BindADebugServer, BindPrintLua};
}

}  // namespace devtools
