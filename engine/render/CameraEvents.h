#pragma once
// What components on a camera's object take part in that camera's render.
// A component implements one or both interfaces beside its component base;
// only enabled components are called, in component order.
//
// One camera's render, in order (Camera::Render):
//   1. OnPreCull, then OnPreRender of every such component;
//   2. the image chain: the enabled image effects, in component order, each
//      reading the previous one's output (the first reads the camera's own
//      image) and writing the next intermediate image, the last one writing
//      the camera's target texture or the screen. Without effects the
//      camera's image is copied to the target;
//   3. OnPostRender.
// Between 1 and 2, every WillRenderObjectHandler on an active object with an
// enabled renderer on a layer the camera draws is told that its object is
// about to be drawn (Camera::current() is the camera).

#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class CameraRenderHandler {
public:
    virtual ~CameraRenderHandler() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
};

// A component told each time its object is about to be drawn by a camera.
// Instances list themselves while alive, so renders skip the scene walk.
class WillRenderObjectHandler {
public:
    WillRenderObjectHandler();
    WillRenderObjectHandler(const WillRenderObjectHandler&);
    WillRenderObjectHandler& operator=(const WillRenderObjectHandler&) = default;
    virtual ~WillRenderObjectHandler();
    virtual void OnWillRenderObject() = 0;

    static const std::vector<WillRenderObjectHandler*>& live();
};

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    // Must write destination (usually with Graphics::Blit from source).
    virtual void OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) = 0;
};

}  // namespace engine
