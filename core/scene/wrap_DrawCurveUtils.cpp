/*
 * Makes the debug drawing class and its point kinds usable from Lua. Most members bind directly to
 * the host class, while the marker list passes through GetMarkers and SetMarkers, which convert
 * between the host's vector and the list type scripts use. The class and the enumeration are
 * registered by separate functions, and scripts need both to name a kind when calling Add.
 */
#include "core/scene/wrap_DrawCurveUtils.h"

#include "core/scene/DrawCurveUtils.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/scene/GameObject.h"

namespace Utils {

namespace {

using MarkerList = engine::lua::List<engine::Ref<engine::GameObject>>;

// The scripts get a copy in their list shape; assigning one replaces the
// markers that the next Clear destroys (none for nil).
std::shared_ptr<MarkerList> GetMarkers() {
    // Adding to the returned list changes just the copy; a script must assign the list back for
    // the host to see it.
    return std::make_shared<MarkerList>(MarkerList{DrawCurveUtils::GameObjectList});
}
void SetMarkers(MarkerList* list) {
    // The items are copied, so later edits to the script's list do not reach the host. Nil arrives
    // as a null pointer.
    DrawCurveUtils::GameObjectList = list ? list->items : std::vector<engine::Ref<engine::GameObject>>{};
}

}  // namespace

// Add is overloaded, so each signature is picked explicitly; the three differ in argument count,
// from three to five.
void BindDrawCurveUtils(lua_State* L) {
    using namespace engine::lua;
    using DC = DrawCurveUtils;
    using Kind = DC::EDrawPointType;
    // SetEnabled stays host-only: the debugged kind is chosen by developers.
    Class<DC>(L, "Utils.DrawCurveUtils")
        .ctor<Args<>>()
        .staticField<&DC::DrawPointType>("DrawPointType")
        .staticProperty<&GetMarkers, &SetMarkers>("GameObjectList")
        .staticMethod<&DC::IsEnabled>("IsEnabled")
        .staticOverloads<select<void(Kind, const std::string&, const engine::Vec3&)>(&DC::Add),
                         select<void(Kind, const std::string&, const engine::Vec3&, const engine::Color&)>(
                             &DC::Add),
                         select<void(Kind, const std::string&, const engine::Vec3&, const engine::Color&,
                                     const engine::Vec3&)>(&DC::Add)>("Add")
        .staticMethod<&DC::Clear>("Clear")
        .staticMethod<&DC::Start>("Start")
        .finish();
}

void BindDrawPointType(lua_State* L) {
    using Kind = DrawCurveUtils::EDrawPointType;
    engine::lua::Enum(L, "Utils.DrawCurveUtils.EDrawPointType")
        .value("None", Kind::None)
        .value("Jump", Kind::Jump)
        .value("PathFinding", Kind::PathFinding)
        .value("ClickGround", Kind::ClickGround)
        .value("RaycastByCamera", Kind::RaycastByCamera)
        .value("RaycastBySkill", Kind::RaycastBySkill)
        .value("RaycastByArrange", Kind::RaycastByArrange)
        .finish();
}

}  // namespace Utils
