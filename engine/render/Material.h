#pragma once
// Materials: named render state shared by renderers. Only what the current
// callers read and write is kept (a main colour); copies make per-renderer
// instances.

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

private:
    Color color_ = Color::white();  // Main colour.
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
