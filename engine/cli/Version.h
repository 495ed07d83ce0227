#pragma once
// The project's version and the commit the build was configured from
// ("git describe --always --dirty"; "unknown" outside a checkout), as every
// program's --version prints them.

namespace cli {

const char* ProjectVersion();
const char* BuildCommit();

}  // namespace cli
