/*
 * Keeps the recorded gizmo shapes in one process-wide list and runs the editor pass that fills it.
 * Each draw call copies the current colour and matrix into its command, so later changes to them
 * leave earlier commands alone. The pass empties the list, runs the drawers in turn and asks
 * Selection whether a drawer's second hook is due.
 */
#include "engine/gizmo/Gizmos.h"

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/DrawerPass.h"

namespace engine {

namespace {
std::vector<GizmoCommand>& Recorded() {
    static std::vector<GizmoCommand> commands;
    return commands;
}
void Record(GizmoShape shape, const Vec3& a, const Vec3& b, float radius) {
    Recorded().push_back({shape, Gizmos::color, a, b, radius, Gizmos::matrix});
}
}  // namespace

void Gizmos::DrawCube(const Vec3& center, const Vec3& size) {
    Record(GizmoShape::Cube, center, size, 0);
}
void Gizmos::DrawWireCube(const Vec3& center, const Vec3& size) {
    Record(GizmoShape::WireCube, center, size, 0);
}
void Gizmos::DrawLine(const Vec3& from, const Vec3& to) {
    Record(GizmoShape::Line, from, to, 0);
}
void Gizmos::DrawSphere(const Vec3& center, float radius) {
    Record(GizmoShape::Sphere, center, Vec3(0), radius);
}
void Gizmos::DrawWireSphere(const Vec3& center, float radius) {
    Record(GizmoShape::WireSphere, center, Vec3(0), radius);
}

// Going through Add drops nulls and repeats: {a, null, a, b} selects a, b.
void Selection::Set(const std::vector<GameObject*>& objects) {
    selected_.clear();
    for (GameObject* go : objects)
        Add(go);
}

void Selection::Add(GameObject* object) {
    if (object == nullptr) return;
    // Handles of destroyed objects stay in the list but yield null, so they cannot match the
    // non-null object.
    for (const auto& ref : selected_)
        if (ref.Get() == object) return;
    selected_.emplace_back(object);
}

void Selection::Clear() {
    selected_.clear();
}

std::vector<GameObject*> Selection::objects() {
    std::vector<GameObject*> out;
    for (const auto& ref : selected_)
        if (GameObject* go = ref.Get()) out.push_back(go);
    return out;
}

bool Selection::IsSelectedOrBelowSelected(const GameObject* object) {
    if (object == nullptr) return false;
    for (const auto& ref : selected_) {
        const GameObject* go = ref.Get();
        if (go != nullptr && object->transform()->IsChildOf(go->transform())) return true;
    }
    return false;
}

const std::vector<GizmoCommand>& Gizmos::Commands() {
    return Recorded();
}
void Gizmos::Clear() {
    Recorded().clear();
}

// The editor's gizmo pass: every gizmo drawer on an active object (and, for
// behaviours, enabled) draws, in scene order, followed by its selected
// drawing when its object is selected or below a selected one. A drawer
// that throws is logged and the pass goes on.
void World::DrawGizmos() {
    if (!Application::isEditor) return;
    Gizmos::Clear();
    const std::vector<Ref<Component>> drawers = CollectDrawers<GizmoDrawer>(*this);
    for (auto& ref : drawers) {
        Component* c = ref.Get();
        if (!c) continue;
        auto* drawer = dynamic_cast<GizmoDrawer*>(c);
        // Set again for each drawer, so that a colour or matrix left behind by the one before,
        // even one that threw, does not carry over.
        Gizmos::color = Color::white();
        Gizmos::matrix = Mat4(1.0f);
        try {
            drawer->OnDrawGizmos();
            // The handle is asked a second time because OnDrawGizmos may have destroyed its own
            // component, after which neither c nor drawer may be used.
            if (ref.Get() && Selection::IsSelectedOrBelowSelected(c->gameObject())) {
                Gizmos::color = Color::white();
                Gizmos::matrix = Mat4(1.0f);
                drawer->OnDrawGizmosSelected();
            }
        } catch (const std::exception& e) {
            Log::Exception(std::string("gizmo drawing failed: ") + e.what());
        }
    }
    Gizmos::color = Color::white();
    Gizmos::matrix = Mat4(1.0f);
}

}  // namespace engine
