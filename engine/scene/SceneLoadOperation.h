#pragma once
// Loading a scene without stopping the frame: the operation is started now,
// the load itself happens at the end of the next frame, and the operation
// reads done (progress 1) from the frame after that. Tasks await isDone.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct SceneLoadOperation {
    bool isDone = false;    // The scene has been loaded (or could not be).
    float progress = 0.0f;  // 0 until the load starts, 0.9 while it runs, 1 when done.
    bool failed = false;    // The name is not a registered scene.
};

// Starts loading the registered scene `name` (single mode) in the current
// world. An unknown name logs an error and the operation ends failed.
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

}  // namespace engine
