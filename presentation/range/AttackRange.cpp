/*
 * Turns the plain fields of a ground warning into projector sizes, material values and rotations.
 * Init resolves the child projectors and materials for the current shape, and Update pushes the
 * fields to them each frame, so writers need only set a field. triggerTuiBoEft runs Init again
 * and, for some monster shapes, starts a coroutine that animates one material value alongside
 * Update. Parts that were not found stay null and are skipped.
 */
#include "presentation/range/AttackRange.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/scene/Time.h"

namespace {

// A null parent or too high an index gives null, so lookups can be chained without checks; a
// negative index is not tested.
engine::Transform* Child(engine::Transform* t, int i) {
    return t != nullptr && i < t->childCount() ? t->GetChild(i) : nullptr;
}

engine::Projector* ProjectorOf(engine::Transform* t) {
    return t != nullptr ? t->gameObject()->GetComponent<engine::Projector>() : nullptr;
}

}  // namespace

// Runs from Start and again on each trigger, so a changed rangeType is picked up then. References
// that only another shape uses are not cleared.
void AttackRange::Init() {
    engine::Transform* self = transform();
    m_transform = self;
    engine::Transform* main = Child(self, 0);
    m_projectorOBJ = main ? main->gameObject() : nullptr;
    m_projector = ProjectorOf(main);
    m_projectorMaterial = m_projector ? m_projector->material : nullptr;
    if (!m_projector) engine::Log::Error("AttackRange " + name() + ": child 0 has no projector");
    // Exactly two children select the two-projector rectangle. Update tests the same count, so
    // both must change together.
    if (rangeType == juxing && self->childCount() == 2) {
        m_childProjectorRect = ProjectorOf(Child(self, 1));
        m_projectorMaterialRect = m_childProjectorRect ? m_childProjectorRect->material : nullptr;
    } else if (rangeType == circle03) {
        // Here the marker is child 2 because the inner circle takes child 1; a plain circle has
        // its marker on child 1.
        engine::Transform* inside = Child(self, 1);
        engine::Transform* small = Child(self, 2);
        m_projectorInside = inside ? inside->gameObject() : nullptr;
        m_projectorSmall = small ? small->gameObject() : nullptr;
        m_childProjector = ProjectorOf(small);
        m_InsideProjector = ProjectorOf(inside);
        if (!m_childProjector || !m_InsideProjector)
            engine::Log::Error("AttackRange " + name() + ": circle03 needs projectors on children 1 and 2");
    } else if (rangeType == circle) {
        engine::Transform* small = Child(self, 1);
        m_projectorSmall = small ? small->gameObject() : nullptr;
        m_childProjector = ProjectorOf(small);
        if (!m_childProjector) engine::Log::Error("AttackRange " + name() + ": circle needs a projector on child 1");
    }
}

// For m_Direction 30, a monster sector is turned to 210, other monster shapes to 120, and any
// other role to 300.
int AttackRange::DirectionOffset() const {
    if (roleType != Monster) return 270;
    return rangeType == shanxing ? 180 : 90;
}

void AttackRange::Update() {
    engine::Projector* main = m_projector.Get();
    // Without a main projector nothing is updated, not even the child projectors.
    if (main == nullptr) return;
    // Applies to every shape; only the single-projector rectangle overrides it below.
    main->orthographicSize = m_Radius;
    if (const engine::MaterialPtr& m = m_projectorMaterial) {
        m->SetColor("_Color", ColorRed ? engine::Color::red() : engine::Color::white());
        m->SetFloat("_ColorPower", ColorRed ? 2.0f : 1.0f);
    }
    switch (rangeType) {
    case shanxing:
        if (m_projectorMaterial) m_projectorMaterial->SetFloat("_Angle", static_cast<float>(m_Angle));
        break;
    case juxing:
        if (transform()->childCount() == 2 && m_childProjectorRect) {
            m_childProjectorRect->orthographicSize = m_Radius;
            if (m_projectorMaterialRect) {
                m_projectorMaterialRect->SetFloat("_ScaleXValue", m_width);
                m_projectorMaterialRect->SetFloat("_Radius", m_Radius);
            }
            // This projector uses 270 for every role, whereas the main one follows
            // DirectionOffset.
            m_childProjectorRect->transform()->SetLocalEulerAngles(
                engine::Vec3(90.0f, 0.0f, static_cast<float>(m_Direction + 270)));
        } else {
            // length × width ÷ (length × 0.5) is twice the width; written so a
            // zero length cannot make it 0 ÷ 0. A zero width has no aspect.
            if (m_width != 0.0f) main->aspectRatio = m_heigth * 0.5f / m_width;
            // Replaces the radius-based size set earlier. Width 2 and length 10 give aspect 2.5
            // and size 4.
            main->orthographicSize = 2.0f * m_width;
        }
        break;
    case circle:
    case circle03: {
        if (m_childProjector) m_childProjector->orthographicSize = m_ChildRadius;
        if (rangeType == circle03 && m_InsideProjector) m_InsideProjector->orthographicSize = m_InsideRadius;
        engine::Vec2 p(PosX * m_Radius, PosZ * m_Radius);
        // Keeps the marker inside the main circle without changing its bearing. With m_Radius 5
        // and both inputs 1, the point (5, 5) is about 7.07 out and is pulled back to about (3.54,
        // 3.54).
        if (glm::length(p) > m_Radius) {
            const float a = std::atan2(p.y, p.x);
            p = engine::Vec2(std::cos(a), std::sin(a)) * m_Radius;
        }
        if (engine::GameObject* marker = m_projectorSmall.Get()) {
            engine::Transform* t = marker->transform();
            // Only x and z move; the marker keeps its own local height.
            t->SetLocalPosition(engine::Vec3(p.x, t->localPosition().y, p.y));
        }
        break;
    }
    // The inner radius is rescaled to a main radius of 20: inner 2 with main 8 sends 5.
    case ring:
        // A zero radius has no ring to scale.
        if (m_projectorMaterial && m_Radius != 0.0f)
            m_projectorMaterial->SetFloat("_RingInside", m_ChildRadius * (20.0f / m_Radius));
        break;
    default:
        break;
    }
    // The 90 degrees about x tip the projector; the facing goes into the z angle.
    main->transform()->SetLocalEulerAngles(engine::Vec3(90.0f, 0.0f, static_cast<float>(m_Direction + DirectionOffset())));
}

void AttackRange::triggerTuiBoEft() {
    if (!gameObject()->activeInHierarchy()) return;
    // Refreshes the material reference before the sweep uses it.
    Init();
    if (roleType != Monster) return;
    // The circle shapes have no sweep, so for them a trigger only repeats Init.
    if (rangeType == shanxing || rangeType == juxing)
        StartCoroutine(SweepFill("_EffectSpeed", false));
    else if (rangeType == ring)
        StartCoroutine(SweepFill("_EffectScale", true));
}

// The coroutine keeps the bare pointer across frames, so property must outlive it; the callers
// pass string literals. Halfway through EffectTime, a growing sweep sends 0.35 on its way from 0
// towards 0.7, and a shrinking one sends 2 on its way from 4 towards 0.
engine::Task AttackRange::SweepFill(const char* property, bool shrink) {
    // The loop test keeps a zero or negative EffectTime from dividing.
    for (float a = 0.0f; a < EffectTime; a += engine::Time::deltaTime()) {
        if (m_projectorMaterial)
            m_projectorMaterial->SetFloat(property, shrink ? 4.0f - a / EffectTime * 4.0f : a / EffectTime * 0.7f);
        // Hands control back until the next frame. The loop ends once a reaches EffectTime, so the
        // exact end value is not written.
        co_await engine::NextFrame{};
    }
}
