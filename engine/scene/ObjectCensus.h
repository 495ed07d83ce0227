#pragma once
// The engine's object searches and size estimates for developer tools: the
// loaded objects of the running scenes, every loaded object (assets,
// inactive and hidden objects too), their type names, printed forms and
// estimated run-time sizes. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

// Every engine object alive now (not destroyed), in creation order.
// Kept by Object itself; safe to call from any thread, but the objects
// belong to the main thread.
std::vector<Object*> LiveObjects();

class ObjectCensus {
public:
    // Scene objects of the current world that are active in the hierarchy,
    // each followed by its components, in scene order; no assets. Empty
    // without a world.
    static std::vector<Object*> FindActiveObjects();
    // Every loaded object: scene objects active or not, their components
    // and the assets (textures, sprites, materials, ...).
    static std::vector<Object*> FindAllObjects();

    // The full name of the object's class, namespace included, with "."
    // between the parts ("engine.Texture2D", "ADebugger.ADebugServer").
    static std::string TypeName(const Object& object);
    // How the engine prints an object: its name, then its type name in
    // brackets ("hero (engine.GameObject)").
    static std::string Text(const Object& object);

    // Estimated run-time bytes of the object: what the installed estimator
    // says, else the built-in estimate (textures by their pixels at four
    // bytes each, plus the depth buffer of render textures; other objects a
    // fixed 64 bytes plus their name).
    static std::int64_t RuntimeMemorySize(const Object& object);
    // Tests and tools give their own sizes; returning none falls back to the
    // built-in estimate. An empty function removes the estimator.
    using SizeEstimator = std::function<std::optional<std::int64_t>(const Object&)>;
    static void SetSizeEstimator(SizeEstimator estimator);
};

}  // namespace engine
