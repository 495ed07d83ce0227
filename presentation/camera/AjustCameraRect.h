#pragma once
// A camera's viewport rectangle as four properties, for animation and scene
// tools that can only drive one number at a time. Writing one stores it and
// replaces that coordinate of the camera's current rectangle; the camera is
// the one on the same object, found at the first write and kept while it
// lives. Without a camera only the value is stored.

#include "engine/scene/GameBehaviour.h"

namespace engine {
class Camera;
}

class AjustCameraRect : public engine::GameBehaviour {
public:
    float X() const { return x; }
    void SetX(float value);
    float Y() const { return y; }
    void SetY(float value);
    float W() const { return w; }
    void SetW(float value);
    float H() const { return h; }
    void SetH(float value);

    engine::Ref<engine::Camera> _cam;  // Camera on the same object, once looked up.
    float x = 0.0f;                    // Viewport left, fraction of the screen.
    float y = 0.0f;                    // Viewport bottom, fraction of the screen.
    float w = 0.0f;                    // Viewport width, fraction of the screen.
    float h = 0.0f;                    // Viewport height, fraction of the screen.

private:
    engine::Camera* Cam();
};
