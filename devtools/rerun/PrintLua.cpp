/*
 * Joins the two Lua texts and runs them through whichever script runtime is set at the time of the
 * call.
 */
#include "devtools/rerun/PrintLua.h"

#include "boot/resources/API.h"
#include "engine/lua/ScriptRuntime.h"

const std::string& PrintLua::DefaultPrefix() {
    // Clearing package.loaded first makes the following require load the test module anew instead
    // of returning the cached one.
    static const std::string prefix =
        "local print=require 'common.Logger'.Print\n"
        "local module=require 'module.module'\n"
        "local ui = require 'ui.ui'\n"
        "package.loaded['test.test']=nil\n"
        "package.loaded['test.test']= require 'test.test'\n";
    return prefix;
}

void PrintLua::DoString() {
    engine::lua::ScriptRuntime* runtime = API::ScriptRuntime;
    if (!runtime) return;
    // The line feed keeps a prefix that ends in a Lua line comment from swallowing the content's
    // first line.
    runtime->RunChunk(prefix + "\n" + content, "=PrintLua");
}
