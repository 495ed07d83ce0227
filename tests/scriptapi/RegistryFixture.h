#pragma once
// A script runtime that ran the start-up's registration as the executable
// does: the four lists (engine, engine UI, the host's own, the registry) in
// one frame-sliced task, stepped to completion.

#include <gtest/gtest.h>

#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/World.h"
#include "scriptapi/BindCustom.h"
#include "scriptapi/HostTypes.h"
#include "tests/support/ScriptProbe.h"

namespace registrytest {

inline std::vector<engine::lua::BindListSource> StartupLists() {
    return {&engine::lua::GetEngineBindList, &engine::lua::GetEngineUIBindList, &scriptapi::GetHostTypesBindList,
            &BindCustom::GetBindList};
}

class StartedRegistry : public ::testing::Test {
protected:
    StartedRegistry() : probe(rt) {
        engine::lua::RegistrationTask task(rt.State(), StartupLists(), {});
        for (int frame = 0; frame < 1000 && !task.Step(); ++frame) {
        }
        EXPECT_TRUE(task.Done());
        world.SetScriptTickHook([this](float dt) { rt.Tick(dt); });
    }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe probe;
};

}  // namespace registrytest
