#pragma once
// A UI element that shows a texture as it is (a video's picture, a render
// target). Headless: the texture is kept by name.

#include <string>

#include "engine/ui/graphics/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::string texture;  // Name of the shown texture; empty: none.
};

}  // namespace engine
