#pragma once
// The base of everything drawn on a canvas (texts, images, raw images):
// a colour, a material and whether pointer events stop at it.
//
// Changes mark the graphic dirty; the canvas update rebuilds dirty graphics
// after the layout: UpdateGeometry for its mesh, UpdateMaterial to hand
// material and colour to the object's CanvasRenderer. A graphic that
// changes what it asks of the layout (a text that got longer) marks the
// layout too.
//
// The mesh pipeline (UpdateGeometry): OnPopulateMesh fills a VertexHelper
// (the base class draws its rect as one quad in its colour), then every
// enabled mesh modifier on the object (IMeshModifier, in component order)
// changes it, and the result is kept on the CanvasRenderer.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class VertexHelper;

// Lets a component above a graphic veto hits at some points (a mask:
// nothing outside it is hit).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const = 0;
};

class Graphic : public UIBehaviour, public RectDimensionsListener {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& color);
    // The material as set, or the shared default UI material.
    const MaterialPtr& material() const;
    void SetMaterial(MaterialPtr material);
    static const MaterialPtr& defaultGraphicMaterial();

    // The object's canvas renderer, added on first use.
    CanvasRenderer* canvasRenderer();
    // The nearest canvas above (or on) the object; null outside any canvas.
    // Kept until the hierarchy changes (World::hierarchyGeneration), as the
    // layout asks for it on every size query of a text.
    Canvas* canvas() const;

    void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool verticesDirty() const { return verticesDirty_; }
    bool materialDirty() const { return materialDirty_; }

    // The canvas update's call: what is dirty is rebuilt.
    virtual void Rebuild();

    // Hit test of the raycaster: the point lies in the rect and no raycast
    // filter on the object or above it refuses it.
    virtual bool Raycast(const Vec2& screenPoint, const Camera* eventCamera) const;

    // Where a local point lands once snapped to whole screen pixels: only a
    // pixel-perfect canvas drawn in screen space snaps; elsewhere the point
    // comes back unchanged.
    Vec2 PixelAdjustPoint(const Vec2& point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    bool raycastTarget = true;  // Pointer events stop at this graphic.

protected:
    // The mesh pipeline (above).
    virtual void UpdateGeometry();
    // Fills the collector with this graphic's vertices.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateMaterial();

private:
    friend class CanvasUpdateRegistry;
    Color color_ = Color::white();   // Tint.
    MaterialPtr material_;           // Set material, or null for the default.
    bool verticesDirty_ = false;     // The mesh needs building.
    bool materialDirty_ = false;     // The material needs handing over.
    bool queuedForRebuild_ = false;  // In the canvas update's queue.
    // What the rebuilds need of the object's other components, found again
    // whenever its component list changed.
    void KnowComponents() const;

    mutable Canvas* canvas_ = nullptr;              // The canvas found at canvasGeneration_.
    mutable std::uint64_t canvasGeneration_ = 0;    // Hierarchy generation of canvas_; 0 for none yet.
    mutable CanvasRenderer* renderer_ = nullptr;    // The object's first canvas renderer, if any.
    mutable bool hasMeshModifiers_ = false;         // A mesh modifier is among the components.
    mutable bool componentsKnown_ = false;          // The two above hold for componentsVersion_.
    mutable std::uint32_t componentsVersion_ = 0;   // The object's component version they were found at.
};

}  // namespace engine
