#pragma once
// The monster warning that fills over a time the scripts set: a sector mesh
// it builds itself, or a prepared rectangle or circle. Each change of
// m_Timer restarts the fill (sector, rectangle) or the scroll speed (circle);
// disabling resets the sector and forgets the applied timer.

#include <cstdint>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/render/KitComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "presentation/range/SectorMeshCreator.h"

class shanxingkaihe : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    enum Mode : std::int32_t { shanxing = 0, juxing = 1, yuanxing = 2 };

    int mode = shanxing;                                    // Mode: the shape.
    float radius = 6.5f;                                    // Sector radius; scale = radius / 6.5.
    float startAngleDegree = 0.0f;                          // Sector centre, degrees from x toward z.
    float angleDegree = 120.0f;                             // Sector opening.
    int segments = 10;                                      // Sector triangles.
    int angleDegreePrecision = 1000;                        // Cache tolerance factor for the opening.
    int radiusPrecision = 1000;                             // Cache tolerance factor for the radius.
    std::vector<engine::Ref<engine::MeshFilter>> meshFilters;  // Mesh holders given the sector (sector mode).
    engine::Ref<engine::Transform> m_transform;             // Own object.
    SectorMeshCreator creator;                              // Mesh builder with its one-entry cache.
    float m_Timer = 0.0f;                                   // Fill time set by the scripts.
    float speed = 0.0f;                                     // The m_Timer value last applied.
    engine::MaterialPtr _Material;                          // Material whose "_Speed" fills.
    engine::Ref<engine::TextureScroller> m_uvAnimation;     // Circle mode: the texture scroller.
    engine::Ref<engine::Component> m_uvTile;                // Kept; nothing reads it.
    bool hasStart = false;                                  // Started once.

    // The rectangle's renderer child when no material is set.
    static constexpr const char* kRectChild = "shanxing_gongjiyujing (3)";

    void Awake() override { m_transform = transform(); }
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // The editor outlines the sector's triangles in world space: grey, and
    // green while the object is selected.
    void OnDrawGizmos() override { DrawOutline(engine::Color::gray()); }
    void OnDrawGizmosSelected() override { DrawOutline(engine::Color::green()); }

private:
    engine::Task SectorFill(float time);
    engine::Task RectFill(float time);
    void SetScrollSpeed();
    void DrawOutline(const engine::Color& color) const;
};
