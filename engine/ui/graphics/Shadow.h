#pragma once
// Effects that change a graphic's mesh after it is built. Shadow draws a
// copy offset by effectDistance in effectColor; Outline draws four such
// copies around it. Headless: the settings are kept and a change rebuilds
// the graphic; the copies themselves are not drawn, so their ModifyMesh
// leaves the mesh as it is.

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class VertexHelper;

// A component that changes the mesh of the graphic on its object once the
// graphic has built it (in component order, enabled ones only).
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    // The graphic on the same object.
    Graphic* graphic() const;
    void ModifyMesh(VertexHelper&) override {}

    void OnEnable() override { GraphicDirty(); }
    void OnDisable() override { GraphicDirty(); }

protected:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect&) = default;
    void GraphicDirty() const;
};

class Shadow : public BaseMeshEffect {
public:
    const Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const Color& c);
    const Vec2& effectDistance() const { return effectDistance_; }
    // Each component is kept within +-600.
    void SetEffectDistance(const Vec2& d);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v);

private:
    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};  // Colour of the copies.
    Vec2 effectDistance_{1.0f, -1.0f};           // Offset of the copies.
    bool useGraphicAlpha_ = true;                // Copies fade with the graphic.
};

class Outline : public Shadow {};

}  // namespace engine
