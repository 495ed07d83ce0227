// The executable's registrations as a whole: they pass the registry's
// self-check (names unique, bases before derived types, every entry and
// member reachable).

#include "tests/app/HostScripts.h"

namespace {

using hostscripts::HostScripts;

TEST_F(HostScripts, RegistrationsPassTheSelfCheck) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
}

}  // namespace
