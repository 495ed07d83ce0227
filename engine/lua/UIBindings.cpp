/*
 * Publishes the engine's UI types to Lua through one entry point, a sequence of builder chains
 * that each name a host type, its base and its script-side members, and end in finish. Where a
 * host signature does not suit scripts, a small Ops struct stands in between: its static functions
 * take the object as first parameter and are bound like members. Enums cross as plain ints in both
 * directions, and the setters check the range before casting, so a bad number raises ScriptError
 * and leaves the host object as it was. Types registered here come before the types that name them
 * as a base.
 */
#include "engine/lua/UIBindings.h"

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/lua/UIEventClass.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::lua {

namespace {

// Adapters for RectTransform calls whose types or form differ from what is bound to scripts.
struct RectOps {
    static Rect GetRect(RectTransform* r) {
        // RectTransform has a nested Rect of its own, so the four numbers are copied into the Rect
        // that scripts get. The result is a snapshot: changing it does not move the transform.
        RectTransform::Rect x = r->rect();
        return Rect(x.x, x.y, x.width, x.height);
    }
    // Axis: 0 horizontal, 1 vertical.
    static void SetSizeWithCurrentAnchors(RectTransform* r, int axis, float size) {
        // Without this check the conditional below would treat every non-zero axis as vertical, so
        // a mistaken 2 would silently resize the height.
        if (axis != 0 && axis != 1) throw ScriptError("SetSizeWithCurrentAnchors: axis must be 0 or 1");
        r->SetSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
    static std::vector<Vec3> GetWorldCorners(RectTransform* r) {
        // The corners are copied in the order the host returns them into a vector that owns its
        // values, so the result does not depend on the transform afterwards.
        auto c = r->GetWorldCorners();
        return {c.begin(), c.end()};
    }
    // Turns a LayoutRebuilder call that takes the rect as an argument into something a script can
    // call on the rect itself.
    static void ForceRebuild(RectTransform* r) { LayoutRebuilder::ForceRebuildLayoutImmediate(r); }
};

// Carries the render mode as an int, since the host accessors use the RenderMode enum.
struct CanvasOps {
    static int RenderModeOf(Canvas* c) { return static_cast<int>(c->renderMode()); }
    static void SetRenderModeOf(Canvas* c, int mode) {
        // The cast below would accept any int, so the range is tested first: 2 passes, while 3 and
        // -1 throw before the canvas is touched. A new RenderMode value needs this limit raised
        // too.
        if (mode < 0 || mode > 2) throw ScriptError("Canvas.renderMode must be 0, 1 or 2");
        c->SetRenderMode(static_cast<RenderMode>(mode));
    }
};

// Same int-for-enum bridge for text alignment, with nine accepted values, 0 to 8.
struct TextOps {
    static int AlignmentOf(Text* t) { return static_cast<int>(t->alignment()); }
    static void SetAlignmentOf(Text* t, int anchor) {
        if (anchor < 0 || anchor > 8) throw ScriptError("Text.alignment must be 0 to 8");
        t->SetAlignment(static_cast<TextAnchor>(anchor));
    }
};

// Returns the sprite's rect by value. It is bound with a getter alone, so scripts get a copy and
// no way to write it back.
struct SpriteOps {
    static Rect RectOf(Sprite* s) { return s->rect; }
};

// movementType is a plain member of ScrollRect, but it is bound through this pair instead of as a
// field so that each script write passes the range check.
struct ScrollOps {
    static int MovementTypeOf(ScrollRect* s) { return static_cast<int>(s->movementType); }
    static void SetMovementTypeOf(ScrollRect* s, int type) {
        if (type < 0 || type > 2) throw ScriptError("ScrollRect.movementType must be 0, 1 or 2");
        s->movementType = static_cast<ScrollRect::MovementType>(type);
    }
};

// Both fit axes share one check, so they accept the same modes and report the same error.
struct FitOps {
    // Runs while the setter's argument is being evaluated, so a bad mode throws before
    // SetHorizontalFit or SetVerticalFit is entered.
    static ContentSizeFitter::FitMode Checked(int mode) {
        if (mode < 0 || mode > 2) throw ScriptError("ContentSizeFitter: a fit mode is 0, 1 or 2");
        return static_cast<ContentSizeFitter::FitMode>(mode);
    }
    static int HorizontalOf(ContentSizeFitter* f) { return static_cast<int>(f->horizontalFit()); }
    static void SetHorizontalOf(ContentSizeFitter* f, int mode) { f->SetHorizontalFit(Checked(mode)); }
    static int VerticalOf(ContentSizeFitter* f) { return static_cast<int>(f->verticalFit()); }
    static void SetVerticalOf(ContentSizeFitter* f, int mode) { f->SetVerticalFit(Checked(mode)); }
};

}  // namespace

// Registers the UI types in L. Base links are followed when an object is passed where an ancestor
// is expected, so a new type should name its nearest host base and go after that base's own entry.
void BindUITypes(lua_State* L) {
    // Names the callback shape that listeners of UIEvent<Vec2> use, because UIEventOps takes
    // Action<A...> with the event's own arguments.
    NameCallback<Action<Vec2>>("Action<Vector2>");
    // The template arguments are the event's payload. Each payload makes a separate host type, so
    // a new one needs its own registration and script name.
    RegisterUIEvent<>(L, "UIEvent");
    RegisterUIEvent<bool>(L, "UIEvent<bool>");
    RegisterUIEvent<Vec2>(L, "UIEvent<Vector2>");

    // A pair of accessors makes a property that can be read and written; rect has only a getter.
    // The anchor, pivot, size and offset values go through the host setters, not straight into
    // storage.
    Class<RectTransform, Transform>(L, "RectTransform")
        .property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition")
        .property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin")
        .property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax")
        .property<&RectTransform::pivot, &RectTransform::SetPivot>("pivot")
        .property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta")
        .property<&RectTransform::offsetMin, &RectTransform::SetOffsetMin>("offsetMin")
        .property<&RectTransform::offsetMax, &RectTransform::SetOffsetMax>("offsetMax")
        .property<&RectOps::GetRect>("rect")
        .method<&RectOps::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
        .method<&RectOps::GetWorldCorners>("GetWorldCorners")
        .method<&RectOps::ForceRebuild>("ForceRebuildLayoutImmediate")
        .finish();
    // scaleFactor is written through its setter, whereas the entries bound with field refer
    // directly to the member, so no setter runs when a script assigns them. ForceUpdateCanvases is
    // static and takes no canvas.
    Class<Canvas, Behaviour>(L, "Canvas")
        .property<&CanvasOps::RenderModeOf, &CanvasOps::SetRenderModeOf>("renderMode")
        .property<&Canvas::scaleFactor, &Canvas::SetScaleFactor>("scaleFactor")
        .field<&Canvas::referencePixelsPerUnit>("referencePixelsPerUnit")
        .field<&Canvas::pixelPerfect>("pixelPerfect")
        .field<&Canvas::overrideSorting>("overrideSorting")
        .field<&Canvas::sortingLayerName>("sortingLayerName")
        .field<&Canvas::sortingOrder>("sortingOrder")
        .staticMethod<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases")
        .finish();
    // Holds what Text and Image have in common, so color, raycastTarget and SetAllDirty are bound
    // once here and not again below.
    Class<Graphic, UIBehaviour>(L, "Graphic")
        .property<&Graphic::color, &Graphic::SetColor>("color")
        .field<&Graphic::raycastTarget>("raycastTarget")
        .method<&Graphic::SetAllDirty>("SetAllDirty")
        .finish();
    // The text property uses the UTF-16 accessors, so Lua's byte strings need converting on the
    // way in and out. The preferred sizes are results computed by the host and have no setter.
    Class<Text, Graphic>(L, "Text")
        .property<&Text::textU16, &Text::SetTextU16>("text")
        .property<&Text::fontSize, &Text::SetFontSize>("fontSize")
        .property<&Text::lineSpacing, &Text::SetLineSpacing>("lineSpacing")
        .property<&Text::supportRichText, &Text::SetSupportRichText>("supportRichText")
        .property<&TextOps::AlignmentOf, &TextOps::SetAlignmentOf>("alignment")
        .property<&Text::preferredWidth>("preferredWidth")
        .property<&Text::preferredHeight>("preferredHeight")
        .finish();
    // Sprites are assets the host owns: scripts read and pass them on.
    Class<Sprite, Object>(L, "Sprite")
        .property<&SpriteOps::RectOf>("rect")
        .finish();
    // Both properties go through setters, so the image itself handles a change of sprite or fill.
    Class<Image, Graphic>(L, "Image")
        .property<&Image::sprite, &Image::SetSprite>("sprite")
        .property<&Image::fillAmount, &Image::SetFillAmount>("fillAmount")
        .finish();
    // The mesh a graphic builds, as mesh callbacks hand it to scripts.
    Class<Color32>(L, "Color32")
        .record()
        .ctor<Args<>, Args<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>>()
        .field<&Color32::r>("r")
        .field<&Color32::g>("g")
        .field<&Color32::b>("b")
        .field<&Color32::a>("a")
        .finish();
    // A record crosses by value, so editing a vertex in a script changes only the script's copy.
    // The mesh sees the edit once the vertex is passed to AddVert or SetUIVertex. The sole
    // constructor takes no arguments; the fields are filled in afterwards.
    Class<UIVertex>(L, "UIVertex")
        .record()
        .ctor<Args<>>()
        .field<&UIVertex::position>("position")
        .field<&UIVertex::normal>("normal")
        .field<&UIVertex::tangent>("tangent")
        .field<&UIVertex::color>("color")
        .field<&UIVertex::uv0>("uv0")
        .field<&UIVertex::uv1>("uv1")
        .field<&UIVertex::uv2>("uv2")
        .field<&UIVertex::uv3>("uv3")
        .finish();
    // Not marked as a record, unlike the vertices it holds, so a script works on the helper itself
    // and not on a copy. select picks the AddVert overload by signature, since the bare address of
    // an overloaded method is ambiguous.
    Class<VertexHelper>(L, "VertexHelper")
        .ctor<Args<>>()
        .property<&VertexHelper::currentVertCount>("currentVertCount")
        .property<&VertexHelper::currentIndexCount>("currentIndexCount")
        .method<&VertexHelper::Clear>("Clear")
        .method<select<void(const UIVertex&)>(&VertexHelper::AddVert)>("AddVert")
        .method<&VertexHelper::AddTriangle>("AddTriangle")
        .method<&VertexHelper::PopulateUIVertex>("PopulateUIVertex")
        .method<&VertexHelper::SetUIVertex>("SetUIVertex")
        .finish();
    // Each value has a setter and none is bound as a raw field, so script writes take the same
    // path as host writes.
    Class<LayoutElement, UIBehaviour>(L, "LayoutElement")
        .property<&LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout>("ignoreLayout")
        .property<&LayoutElement::minWidth, &LayoutElement::SetMinWidth>("minWidth")
        .property<&LayoutElement::minHeight, &LayoutElement::SetMinHeight>("minHeight")
        .property<&LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth>("preferredWidth")
        .property<&LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight>("preferredHeight")
        .property<&LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth>("flexibleWidth")
        .property<&LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight>("flexibleHeight")
        .finish();
    // The groups a script needs to lay a list out (the table view's content).
    DeclareBase<LayoutGroup, UIBehaviour>();
    // LayoutGroup gets no script entry, only the DeclareBase link above. Without that link the
    // base chain would stop at LayoutGroup, and a VerticalLayoutGroup would be refused where a
    // UIBehaviour is expected.
    Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>(L, "HorizontalOrVerticalLayoutGroup")
        .property<&HorizontalOrVerticalLayoutGroup::spacing, &HorizontalOrVerticalLayoutGroup::SetSpacing>("spacing")
        .property<&HorizontalOrVerticalLayoutGroup::childForceExpandWidth,
                  &HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth>("childForceExpandWidth")
        .property<&HorizontalOrVerticalLayoutGroup::childForceExpandHeight,
                  &HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight>("childForceExpandHeight")
        .property<&HorizontalOrVerticalLayoutGroup::childControlWidth,
                  &HorizontalOrVerticalLayoutGroup::SetChildControlWidth>("childControlWidth")
        .property<&HorizontalOrVerticalLayoutGroup::childControlHeight,
                  &HorizontalOrVerticalLayoutGroup::SetChildControlHeight>("childControlHeight")
        .finish();
    // The two concrete groups add no members; their entries supply the script name and the link to
    // the shared base.
    Class<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>(L, "VerticalLayoutGroup").finish();
    Class<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(L, "HorizontalLayoutGroup").finish();
    // Bound through FitOps, so scripts read and assign the modes as ints from 0 to 2.
    Class<ContentSizeFitter, UIBehaviour>(L, "ContentSizeFitter")
        .property<&FitOps::HorizontalOf, &FitOps::SetHorizontalOf>("horizontalFit")
        .property<&FitOps::VerticalOf, &FitOps::SetVerticalOf>("verticalFit")
        .finish();
    // Gives names to the ints that horizontalFit and verticalFit take. A mode added here must also
    // fit the range in FitOps::Checked, or assigning it throws.
    Enum(L, "ContentSizeFitter.FitMode")
        .value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize)
        .finish();
    // interactable is the stored flag, while IsInteractable asks the host, so a script that needs
    // the host's answer should call the method.
    Class<Selectable, UIBehaviour>(L, "Selectable")
        .field<&Selectable::interactable>("interactable")
        .method<&Selectable::IsInteractable>("IsInteractable")
        .finish();
    // Naming Selectable as the base lets a button be passed wherever a Selectable is expected.
    Class<Button, Selectable>(L, "Button").field<&Button::onClick>("onClick").finish();
    // isOn is written through SetIsOn, not into the member, so a script's change follows the
    // host's own route.
    Class<Toggle, Selectable>(L, "Toggle")
        .property<&Toggle::isOn, &Toggle::SetIsOn>("isOn")
        .field<&Toggle::onValueChanged>("onValueChanged")
        .finish();
    // Tuning values are bound as fields, while content, viewport, velocity and the positions use
    // accessors because the host has setters for them. movementType goes through ScrollOps for its
    // range check.
    Class<ScrollRect, UIBehaviour>(L, "ScrollRect")
        .property<&ScrollRect::content, &ScrollRect::SetContent>("content")
        .property<&ScrollRect::viewport, &ScrollRect::SetViewport>("viewport")
        .field<&ScrollRect::horizontal>("horizontal")
        .field<&ScrollRect::vertical>("vertical")
        .property<&ScrollOps::MovementTypeOf, &ScrollOps::SetMovementTypeOf>("movementType")
        .field<&ScrollRect::elasticity>("elasticity")
        .field<&ScrollRect::inertia>("inertia")
        .field<&ScrollRect::decelerationRate>("decelerationRate")
        .field<&ScrollRect::scrollSensitivity>("scrollSensitivity")
        .property<&ScrollRect::velocity, &ScrollRect::SetVelocity>("velocity")
        .property<&ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition>("normalizedPosition")
        .property<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::SetHorizontalNormalizedPosition>(
            "horizontalNormalizedPosition")
        .property<&ScrollRect::verticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition>(
            "verticalNormalizedPosition")
        .field<&ScrollRect::onValueChanged>("onValueChanged")
        .method<&ScrollRect::StopMovement>("StopMovement")
        .finish();
    // Names for the values movementType accepts; extending the list also means raising the limit
    // in SetMovementTypeOf.
    Enum(L, "ScrollRect.MovementType")
        .value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .value("Elastic", ScrollRect::MovementType::Elastic)
        .value("Clamped", ScrollRect::MovementType::Clamped)
        .finish();
}

}  // namespace engine::lua
