/*
 * Animates a warning shape's fill according to mode. Start finds the material or texture scroller
 * and, for a sector, builds the mesh; Update then compares m_Timer with speed, the value last
 * applied, and starts a new fill when they differ. Sector and rectangle fills are coroutines that
 * write "_Speed" into the material frame by frame, while the circle relies on its scroller.
 * OnEnable replays the fill once Start has run.
 */
#include "presentation/range/shanxingkaihe.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

// A timer of 2 gives -0.5, so the scroll slows as the fill time grows.
void shanxingkaihe::SetScrollSpeed() {
    // A fill time of 0 has no speed; the scroller keeps the one it had.
    if (m_uvAnimation && m_Timer != 0.0f) m_uvAnimation->scrollSpeedV = -1.0f / m_Timer;
}

void shanxingkaihe::Start() {
    m_transform = transform();
    if (mode == yuanxing) {
        // Recording the timer here keeps the first Update from taking it for a change.
        speed = m_Timer;
        m_uvAnimation = GetComponentInChildren<engine::TextureScroller>();
        SetScrollSpeed();
    } else if (mode == juxing) {
        speed = m_Timer;
        if (!_Material) {
            engine::Transform* child = transform()->Find(kRectChild);
            engine::Renderer* r = child ? child->gameObject()->GetComponent<engine::Renderer>() : nullptr;
            if (r) _Material = r->material();
        }
    } else if (mode == shanxing) {
        // A material assigned beforehand wins over the first child's. This branch leaves speed
        // alone, so with speed still 0 the first Update sees a nonzero m_Timer as new and starts
        // the fill.
        if (!_Material && transform()->childCount() > 0) {
            if (auto* r = transform()->GetChild(0)->gameObject()->GetComponent<engine::Renderer>())
                _Material = r->material();
        }
        meshFilters.clear();
        const auto mesh =
            creator.CreateMesh(radius, startAngleDegree, angleDegree, segments, angleDegreePrecision, radiusPrecision);
        // The filters all share the one cached mesh; none gets a copy.
        for (engine::MeshFilter* f : GetComponentsInChildren<engine::MeshFilter>()) {
            meshFilters.emplace_back(f);
            f->SetMesh(mesh);
        }
    }
    hasStart = true;
}

void shanxingkaihe::Update() {
    if (mode == yuanxing && speed != m_Timer) {
        speed = m_Timer;
        SetScrollSpeed();
        if (m_uvAnimation) {
            m_uvAnimation->offsetV = -0.07f;
            m_uvAnimation->Restart();
        }
    } else if (mode == juxing && speed != m_Timer) {
        // Stored before the coroutine starts, so one timer change starts one fill rather than one
        // per frame.
        speed = m_Timer;
        StartCoroutine(RectFill(m_Timer));
    } else if (mode == shanxing && speed != m_Timer && _Material) {
        speed = m_Timer;
        StartCoroutine(SectorFill(m_Timer));
    }
    if (mode == shanxing || mode == yuanxing) {
        const float scale = radius / 6.5f;
        engine::Transform* t = transform();
        // Radius 6.5 gives scale 1, 13 gives 2. Comparing x alone is enough to skip the write when
        // nothing changed, since the three axes are set together.
        if (scale != t->localScale().x) t->SetLocalScale(engine::Vec3(scale));
    }
}

void shanxingkaihe::OnEnable() {
    // Before Start the material and scroller have not been looked up, so there is nothing to
    // replay yet.
    if (!hasStart) return;
    if (mode == shanxing && _Material) {
        StartCoroutine(SectorFill(m_Timer));
    } else if (mode == yuanxing) {
        if (m_uvAnimation) {
            m_uvAnimation->offsetV = -0.07f;
            m_uvAnimation->Restart();
        }
    } else if (mode == juxing) {
        StartCoroutine(RectFill(m_Timer));
    }
}

void shanxingkaihe::OnDisable() {
    if (mode == shanxing && _Material) {
        speed = 0.0f;
        _Material->SetFloat("_Speed", -0.4f);
    } else if (mode == juxing) {
        speed = 0.0f;
    }
}

// "_Speed" from -0.5 up to 0 over `time` seconds. A zero time writes the end
// value once instead of 0 / 0.
engine::Task shanxingkaihe::SectorFill(float time) {
    if (time == 0.0f) {
        if (_Material) _Material->SetFloat("_Speed", 0.0f);
        co_return;
    }
    // For a time of 2, a = 0 writes -0.5, a = 1 writes -0.25 and a = 2 would write 0. A negative
    // time writes nothing.
    for (float a = 0.0f; a <= time; a += engine::Time::deltaTime()) {
        if (_Material) _Material->SetFloat("_Speed", a / time * 0.5f - 0.5f);
        co_await engine::NextFrame{};
    }
}

// "_Speed" from -1 up to 3, at half the frame time per frame (4 × time
// seconds). A zero time writes the end value once.
engine::Task shanxingkaihe::RectFill(float time) {
    if (time == 0.0f) {
        if (_Material) _Material->SetFloat("_Speed", 3.0f);
        co_return;
    }
    // For a time of 1, a runs to 2: 0 writes -1, 1 writes 1 and 2 writes 3.
    for (float a = 0.0f; a <= 2.0f * time; a += engine::Time::deltaTime() * 0.5f) {
        if (_Material) _Material->SetFloat("_Speed", a / time * 2.0f - 1.0f);
        co_await engine::NextFrame{};
    }
}

void shanxingkaihe::DrawOutline(const engine::Color& color) const {
    if (mode != shanxing || !creator.cacheMesh) return;
    const engine::Mesh& mesh = *creator.cacheMesh;
    const engine::Transform* t = transform();
    engine::Gizmos::color = color;
    const auto n = static_cast<int>(mesh.vertices.size());
    // Testing i + 2 drops an incomplete last triple instead of reading past the end.
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int idx[3] = {mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2]};
        if (std::min({idx[0], idx[1], idx[2]}) < 0 || std::max({idx[0], idx[1], idx[2]}) >= n) continue;
        // The modulo closes the triangle: the third edge runs from corner 2 back to corner 0.
        for (int e = 0; e < 3; ++e)
            engine::Gizmos::DrawLine(t->TransformPoint(mesh.vertices[idx[e]]),
                                     t->TransformPoint(mesh.vertices[idx[(e + 1) % 3]]));
    }
}
