/*
 * Hands the image to the output in one Blit, with no intermediate texture.
 */
#include "presentation/camera/CamEdge.h"

#include "engine/render/Graphics.h"

void CamEdge::OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) {
    engine::Graphics::Blit(source, destination, curMaterial);
}
