#pragma once
// A sprite: a named part of a texture (an asset stand-in). Only its
// measures are kept: they give an image its natural size.

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"

namespace engine {

class Sprite : public Object {
public:
    explicit Sprite(std::string name = "Sprite", float width = 0.0f, float height = 0.0f)
        : Object(std::move(name)), rect(0.0f, 0.0f, width, height) {}

    Rect rect;                  // Area in the texture, pixels.
    Vec2 pivot{0.5f};           // Pivot as a fraction of the rect.
    float pixelsPerUnit = 100;  // Texture pixels per world unit.
    Vec4 border{0.0f};          // Sliced borders: left, bottom, right, top, pixels.
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
