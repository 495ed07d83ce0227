#pragma once
// A component that runs a prefix and a content text as one chunk in the main
// script state. The default prefix reloads the test module "test.test", so a
// developer can rerun test code.

#include <string>

#include "engine/scene/GameBehaviour.h"

class PrintLua : public engine::GameBehaviour {
public:
    static const std::string& DefaultPrefix();

    std::string prefix = DefaultPrefix();  // Lua text run ahead of the content.
    std::string content;                   // Lua text to run.

    // Runs prefix + LF + content as the chunk "=PrintLua" when the script
    // runtime has a main state; without one it does nothing. A chunk that
    // does not compile throws engine::lua::CompileError; a run-time error is
    // logged by the runtime.
    void DoString();
};
