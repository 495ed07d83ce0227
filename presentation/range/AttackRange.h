#pragma once
// Ground warnings before a blow lands. AttackRange drives the projectors of a
// warning object (child 0 the main one; a marker, an inner circle or a second
// rectangle on further children, by shape) from the fields the scripts and
// skill effects write, re-applying them every frame; triggerTuiBoEft plays a
// monster warning's fill once.

#include <cstdint>

#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

class AttackRange : public engine::GameBehaviour {
public:
    enum RangeType : std::int32_t { shanxing = 0, juxing = 1, circle = 2, juxing02 = 3, circle02 = 4, circle03 = 5, ring = 6 };
    enum RoleType : std::int32_t { Player = 0, Monster = 1 };

    engine::Ref<engine::Transform> m_transform;             // Own object.
    engine::Ref<engine::GameObject> m_projectorOBJ;         // Child 0: the main projector's object.
    engine::Ref<engine::GameObject> m_projectorInside;      // Child 1 for circle03.
    engine::Ref<engine::GameObject> m_projectorSmall;       // The target marker (child 1 circle, 2 circle03).
    engine::Ref<engine::Projector> m_projector;             // Main projector.
    engine::Ref<engine::Projector> m_InsideProjector;       // Inner-circle projector (circle03).
    engine::Ref<engine::Projector> m_childProjector;        // Target-marker projector.
    engine::Ref<engine::Projector> m_childProjectorRect;    // Second rectangle projector (juxing, two children).
    engine::MaterialPtr m_projectorMaterial;                // The main projector's material.
    engine::MaterialPtr m_projectorMaterialRect;            // The second rectangle projector's material.
    int rangeType = shanxing;                               // RangeType: the shape.
    int roleType = Player;                                  // RoleType: whose warning.
    int m_Direction = 0;                                    // Facing in degrees.
    float m_Radius = 1.0f;                                  // Main size.
    float m_InsideRadius = 1.0f;                            // Inner circle size (circle03).
    float m_ChildRadius = 1.0f;                             // Marker size; inner radius of a ring.
    int m_Angle = 0;                                        // Sector opening in degrees.
    float m_width = 1.0f;                                   // Rectangle width.
    float m_heigth = 1.0f;                                  // Rectangle length.
    float PosZ = 0.0f;                                      // Marker position / m_Radius, along z.
    float PosX = 0.0f;                                      // Marker position / m_Radius, along x.
    float EffectTime = 0.0f;                                // Seconds of the monster fill.
    bool ColorRed = false;                                  // Red tint instead of white.
    float m_RectWidth = 1.0f;                               // Kept for the scripts only.
    float m_RectHeigth = 1.0f;                              // Kept for the scripts only.

    // Finds the projectors for the current shape. A missing child or
    // projector is a content error: logged, and that part is left out.
    void Init();
    // Plays the monster fill once (sector, rectangle and ring); nothing on an
    // inactive object.
    void triggerTuiBoEft();

    void Start() override { Init(); }
    void Update() override;

    // The turn about the vertical that points the main projector for this
    // shape and role (added to m_Direction).
    int DirectionOffset() const;

private:
    engine::Task SweepFill(const char* property, bool shrink);
};
