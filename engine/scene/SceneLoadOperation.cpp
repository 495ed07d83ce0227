/*
 * Starts a scene load and reports its progress through a shared operation, which a poll hook on
 * the current world advances over two frames. The first poll queues the load; the second marks it
 * done and removes the hook.
 */
#include "engine/scene/SceneLoadOperation.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    World* world = World::Current();
    auto fail = [&op, name] {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
        op->failed = true;
        op->isDone = true;
        op->progress = 1.0f;
        return op;
    };
    if (!world || !world->HasScene(name)) return fail();
    // The id is known only once AddPollHook returns, so the hook reads it through a shared
    // pointer.
    auto id = std::make_shared<HookId>();
    auto step = std::make_shared<int>(0);
    *id = world->AddPollHook([op, world, id, step, n = std::string(name)] {
        if (*step == 0) {
            *step = 1;
            op->progress = 0.9f;
            world->LoadScene(n);  // inside the frame: happens at its end
        } else {
            op->isDone = true;
            op->progress = 1.0f;
            world->RemoveHook(*id);
        }
    });
    return op;
}

}  // namespace engine
