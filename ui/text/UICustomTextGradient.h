#pragma once
// Recolours the mesh of the graphic on its object with a vertical
// three-stop gradient: bottomColor at the lowest vertices, the half-way mix
// at `center` (a fraction of the height), topColor at the highest. A
// `center` of exactly 0 or 1 paints everything bottomColor or topColor; a
// mesh all at one height takes the bottom colour. Placed by scenes.

#include "engine/math/Color32.h"
#include "engine/ui/graphics/Shadow.h"

class UICustomTextGradient : public engine::BaseMeshEffect {
public:
    void ModifyMesh(engine::VertexHelper& vh) override;
    // The gradient colour at height fraction t.
    engine::Color32 CenterColor(const engine::Color32& bottom, const engine::Color32& top, float t) const;

    engine::Color32 topColor{255, 255, 255, 255};  // Colour at the top.
    engine::Color32 bottomColor{0, 0, 0, 255};     // Colour at the bottom.
    float center = 0.5f;                           // Height fraction of the mid colour.
};
