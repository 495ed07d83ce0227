#pragma once
// The "pages" command of uisim: a swipe on the three-slot pager and its
// glide, frame by frame.

namespace uisim {

// argv[1] is "pages"; returns the exit code (2 for bad arguments).
int RunPagesDemo(int argc, char** argv);

}  // namespace uisim
