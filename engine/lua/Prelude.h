#pragma once
// The binder's small Lua prelude: the lookup closures of class and instance
// tables and the script-side vector values.

namespace engine::lua {

// Returns a chunk that, called with a table of C helpers, returns the
// binder table (makeIndex, makeNewIndex, makeStaticIndex,
// makeStaticNewIndex) after defining the global vector types.
const char* PreludeSource();

}  // namespace engine::lua
