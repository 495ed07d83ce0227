/*
 * Collects the bind functions of the separate tools into one list; nothing is bound until the
 * caller runs them.
 */
#include "devtools/wrap_Devtools.h"

#include "devtools/census/wrap_ResDumper.h"
#include "devtools/console/wrap_ADebugServer.h"
#include "devtools/debugflags/wrap_DebugFlag.h"
#include "devtools/debugflags/wrap_DebugHelper.h"
#include "devtools/overlays/wrap_DebugLine.h"
#include "devtools/propconsole/wrap_ADebugConsole.h"
#include "devtools/rerun/wrap_PrintLua.h"
#include "devtools/testcomponents/wrap_TestComponents.h"

namespace devtools {

engine::lua::BindList GetDevtoolsBindList() {
    // The last two entries also register the test component types when they run, so dropping both
    // would remove that side effect too.
    return {ADebugger::BindADebugServer,
            BindPrintLua,
            ADebugger::BindADebugConsole,
            Utils::BindDebugFlagUtils,
            Utils::BindDebugHelper,
            ResUpdater::BindResDumper,
            BindDebugLine,
            BindBenchmark,
            BindTestMesh};
}

}  // namespace devtools
