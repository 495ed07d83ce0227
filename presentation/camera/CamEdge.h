#pragma once
// An edge effect on a camera: the finished image goes to the output through
// one material, with the image as that material's main texture. Without a
// material the image is copied unchanged, so the camera's output is never
// lost.

#include "engine/render/CameraEvents.h"
#include "engine/render/Material.h"
#include "engine/scene/GameBehaviour.h"

class CamEdge : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::MaterialPtr curMaterial;  // The edge material, set in the scene.

    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};
