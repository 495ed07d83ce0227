#pragma once
// Materials: named render state shared by renderers. Only what the current
// callers read and write is kept (a main colour); copies make per-renderer
// instances.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Object.h"

namespace engine {

class Material : public Object {
public:
    explicit Material(std::string name = "Default-Material") : Object(std::move(name)) {}
    // A new instance with the same values (a fresh object of its own).
    Material(const Material& other) = default;

    // The main colour ("_Color"); white by default.
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

    // Draw order of the material's objects among all queues (opaque
    // geometry is 2000, transparent 3000); kept in -1 to 5000.
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = std::clamp(queue, -1, 5000); }

private:
    Color color_ = Color::white();  // Main colour.
    int renderQueue_ = 2000;        // Draw queue.
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
