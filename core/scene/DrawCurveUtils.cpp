/*
 * Draws debug cubes for the one selected kind of point and removes them as a group. Add and Clear
 * both pass through IsEnabled, while SetEnabled calls DestroyAll directly when the kind changes.
 * The selected kind and the marker list are static, so all callers share them.
 */
#include "core/scene/DrawCurveUtils.h"

#include "engine/render/Primitive.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace Utils {

// None is excluded explicitly because it is also the initial selection; plain equality would let
// calls with None draw.
bool DrawCurveUtils::IsEnabled(EDrawPointType type) {
    return type != EDrawPointType::None && type == DrawPointType;
}

void DrawCurveUtils::SetEnabled(EDrawPointType type) {
    // Must run before the new kind is stored only in spirit of order, as DestroyAll ignores the
    // kind; selecting the same kind again keeps its markers.
    if (type != DrawPointType) DestroyAll();
    DrawPointType = type;
}

void DrawCurveUtils::Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos,
                         const engine::Color& color, const engine::Vec3& scale) {
    if (!IsEnabled(type)) return;
    engine::GameObject* cube = engine::Primitive::Create(engine::PrimitiveType::Cube);
    if (auto* renderer = cube->GetComponent<engine::Renderer>())
        if (const auto& material = renderer->material()) material->SetColor(color);
    cube->SetName("Cube_" + namePostfix);
    cube->transform()->SetPosition(pos);
    cube->transform()->SetLocalScale(scale);
    // The list holds Refs, so DestroyAll can skip a marker that was already destroyed elsewhere.
    GameObjectList.emplace_back(cube);
}

void DrawCurveUtils::Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos,
                         const engine::Color& color) {
    Add(type, namePostfix, pos, color, engine::Vec3(0.1f));
}

void DrawCurveUtils::Add(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos) {
    Add(type, namePostfix, pos, engine::Color(0, 0, 1, 1));
}

void DrawCurveUtils::Clear(EDrawPointType type) {
    if (IsEnabled(type)) DestroyAll();
}

void DrawCurveUtils::Start(EDrawPointType type, const std::string& namePostfix, const engine::Vec3& pos) {
    Clear(type);
    Add(type, namePostfix, pos);
}

void DrawCurveUtils::DestroyAll() {
    // Immediate, not at the frame's end: a Start right after must leave only
    // its own marker in the scene.
    auto list = std::move(GameObjectList);
    // A moved-from vector has an unspecified content, so it is emptied explicitly. Looping over
    // the local list also keeps the iteration valid if the shared one changes meanwhile.
    GameObjectList.clear();
    for (auto& marker : list)
        if (auto* go = marker.Get()) engine::Object::DestroyImmediate(go);
}

}  // namespace Utils
