#pragma once
// One vertex of a UI mesh: where it is, how it is lit, its colour and its
// texture coordinates.

#include "engine/math/Color32.h"
#include "engine/math/Math.h"

namespace engine {

struct UIVertex {
    Vec3 position{0.0f};                 // Local position (rect units once a graphic has built it).
    Vec3 normal{0.0f, 0.0f, -1.0f};      // Facing the viewer.
    Vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};  // Along +x.
    Color32 color{255, 255, 255, 255};   // Vertex colour.
    Vec4 uv0{0.0f};                      // Texture coordinates, channel 0.
    Vec4 uv1{0.0f};                      // Channel 1.
    Vec4 uv2{0.0f};                      // Channel 2.
    Vec4 uv3{0.0f};                      // Channel 3.

    friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

}  // namespace engine
