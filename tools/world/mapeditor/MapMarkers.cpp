/*
 * Gives the marker components their behaviour in the editor's scene. Point looks up its display
 * children in Start, and its Update then puts them back in place on each call; it can also drop
 * the point onto the ground, as StayOnSurface does for its own object. Both use the same downward
 * ray. RandomMapEditor shows one child block, chosen through a static pointer that its instances
 * share.
 */
#include "tools/world/mapeditor/MapMarkers.h"

#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/NumberText.h"
#include "tools/world/mapdata/MapEditorLogger.h"

namespace MapEditor {
namespace {

// Looks one level down only and returns the first match, or null when there is none.
engine::Transform* DirectChild(engine::Transform* t, std::string_view name) {
    for (engine::Transform* child : t->children())
        if (child->gameObject()->name() == name) return child;
    return nullptr;
}

// The ground below: a ray from 100 above, straight down, at most 200.
bool GroundBelow(const engine::Vec3& p, engine::Vec3& ground) {
    engine::RaycastHit hit;
    // For a point at height 5 the ray runs from 105 down to -95, so a surface above the point can
    // be hit too. On a miss the output is left untouched.
    if (!engine::Physics::Raycast(p + engine::Vec3(0, 100, 0), engine::Vec3(0, -1, 0), hit, 200.0f)) return false;
    ground = hit.point;
    return true;
}

std::string VectorText(const engine::Vec3& v) {
    return "(" + engine::FixedText(v.x, 2) + ", " + engine::FixedText(v.y, 2) + ", " + engine::FixedText(v.z, 2) +
           ")";
}

}  // namespace

const engine::Quat Point::arrowRotation = engine::Quat(engine::Vec3(0.0f));
const engine::Quat Point::facetRotation = engine::Quat(glm::radians(engine::Vec3(90.0f, 0.0f, 0.0f)));

void Point::Start() {
    // A group has no arrow or facet to find, so it leaves before the errors below; both pointers
    // stay as they were.
    if (gameObject()->GetComponent<Group>()) return;
    engine::Transform* t = transform();
    arrow = DirectChild(t, "arrow");
    facet = DirectChild(t, "facet");
    if (!arrow) engine::Log::Error("MapEditor.Point can not find arrow in " + gameObject()->name());
    if (!facet) engine::Log::Error("MapEditor.Point can not find facet in " + gameObject()->name());
}

void Point::Update() {
    // Start may have found only one of the parts, so each is checked separately. Resetting them
    // here undoes any move made to a part by hand.
    if (arrow) {
        arrow->SetLocalPosition(engine::Vec3(0.0f));
        arrow->SetLocalRotation(arrowRotation);
        arrow->SetLocalScale(engine::Vec3(1.0f));
    }
    if (facet) {
        facet->SetLocalPosition(engine::Vec3(0.0f));
        facet->SetLocalScale(engine::Vec3(1.0f));
        facet->SetLocalRotation(facetRotation);
    }
    engine::Transform* t = transform();
    // A group is pinned to its parent's origin, so its children's local values read the same as if
    // they sat directly under that parent.
    if (gameObject()->GetComponent<Group>()) {
        t->SetLocalPosition(engine::Vec3(0.0f));
        t->SetLocalScale(engine::Vec3(1.0f));
        t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    }
    if (!stayOnGround) return;
    const engine::Vec3 old = t->position();
    engine::Vec3 ground;
    if (!GroundBelow(old, ground)) return;
    t->SetPosition(ground);
    const engine::Vec3 d = ground - old;
    // Compares squared lengths: 1e-10 stands for a move of 0.00001. Without the limit, a point at
    // rest would log a line on every update.
    if (glm::dot(d, d) >= 1e-10f)
        MapEditorLogger::Log("为保持在地面以上，点{0}的位置从{1}变为{2}",
                             {gameObject()->name(), VectorText(old), VectorText(ground)});
}

void StayOnSurface::Update() {
    engine::Vec3 ground;
    if (GroundBelow(transform()->position(), ground)) transform()->SetPosition(ground);
}

bool RandomMapEditor::IsMine(const engine::Transform* t) const {
    for (engine::Transform* child : transform()->children())
        if (child == t) return true;
    return false;
}

void RandomMapEditor::UpdateDisplay() {
    // With no block chosen, the children keep their current state. A chosen block that is not a
    // direct child here hides all of this object's children.
    if (!currentBlock) return;
    for (engine::Transform* child : transform()->children())
        child->gameObject()->SetActive(child == currentBlock);
}

}  // namespace MapEditor
