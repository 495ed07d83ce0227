#pragma once
// The "pages" command of uisim: a swipe on the three-slot pager and its
// glide, frame by frame.

#include "engine/cli/CommandLine.h"

namespace uisim {

// The options of the "pages" command; returns the exit code (a bad value
// throws cli::UsageError).
int RunPagesDemo(const cli::Args& args);

}  // namespace uisim
