/*
 * Connects the text widgets to scripts in two ways: all seven become component types known by
 * name, and three also get a Lua class with callable members. Each bind function runs the shared
 * type registration before building its class, so the three can be called in any order. A small
 * adapter reshapes the vertex read so that its result can travel back to Lua.
 */
#include "ui/text/wrap_TextWidgets.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/text/FitText.h"
#include "ui/text/TextBgSizeFitter.h"
#include "ui/text/TextEventTrigger.h"
#include "ui/text/TextNumberIncrement.h"
#include "ui/text/TypeWriterEffect.h"
#include "ui/text/UICustomTextGradient.h"
#include "ui/text/VerticalText.h"

namespace Brisel {

namespace {

// The vertex that was read comes back as a second result; a vertex box
// passed in is also filled in place.
bool PopulateUIVertex(TextEventTrigger* self, engine::VertexHelper* toFill, engine::UIVertex* vertex, int i,
                      engine::lua::Out<engine::UIVertex>& read) {
    // Reading into a copy leaves the caller's vertex untouched when the read fails.
    engine::UIVertex v = vertex ? *vertex : engine::UIVertex{};
    const bool ok = self->PopulateUIVertex(toFill, v, i);
    if (ok && vertex) *vertex = v;
    // Set on failure as well: without a collector it carries the passed vertex, or a default one
    // if none was passed.
    read.value = v;
    return ok;
}

}  // namespace

void RegisterTextWidgetTypes() {
    // Each of the three bind functions comes through here, and the flag lets the body run once; a
    // concurrent caller waits until it has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ComponentTypes;
        // Scripts see these by their nearest registered base.
        engine::lua::DeclareBase<VerticalText, engine::Text>();
        // These types get no Lua class below, so their base is declared here; the other three name
        // theirs in their Class line.
        engine::lua::DeclareBase<TypeWriterEffect, engine::GameBehaviour>();
        engine::lua::DeclareBase<FitText, engine::GameBehaviour>();
        engine::lua::DeclareBase<UICustomTextGradient, engine::UIBehaviour>();
        ComponentTypes::Register<VerticalText>("VerticalText");
        ComponentTypes::Register<TypeWriterEffect>("TypeWriterEffect");
        ComponentTypes::Register<TextNumberIncrement>("TextNumberIncrement");
        ComponentTypes::Register<TextBgSizeFitter>("TextBgSizeFitter");
        ComponentTypes::Register<TextEventTrigger>("TextEventTrigger");
        ComponentTypes::Register<FitText>("FitText");
        ComponentTypes::Register<UICustomTextGradient>("UICustomTextGradient");
    });
}

void BindTextEventTrigger(lua_State* L) {
    using namespace engine::lua;
    RegisterTextWidgetTypes();
    NameCallback<Action<engine::VertexHelper*>>("Action<VertexHelper>");
    // PopulateUIVertex is bound to the adapter above rather than to the member function, which is
    // how scripts get the vertex as a second result. The two callbacks are bound as slots that
    // scripts fill.
    Class<TextEventTrigger, engine::Text>(L, "TextEventTrigger")
        .method<&TextEventTrigger::SetVerticesDirty>("SetVerticesDirty")
        .method<&PopulateUIVertex>("PopulateUIVertex")
        .slot<&TextEventTrigger::onSetVerticesDirty>("onSetVerticesDirty")
        .slot<&TextEventTrigger::onPopulateMesh>("onPopulateMesh")
        .finish();
}

void BindTextBgSizeFitter(lua_State* L) {
    using namespace engine::lua;
    RegisterTextWidgetTypes();
    // The strings are the names scripts use, so the spelling MAX_HEIGT is part of the script
    // interface. Scripts set the fields before calling either operation, as both read them at call
    // time.
    Class<TextBgSizeFitter, engine::GameBehaviour>(L, "TextBgSizeFitter")
        .method<&TextBgSizeFitter::SizeFitter>("SizeFitter")
        .method<&TextBgSizeFitter::ContainerSizeFitter>("ContainerSizeFitter")
        .field<&TextBgSizeFitter::DefaultWidth>("DefaultWidth")
        .field<&TextBgSizeFitter::PaddingLeftAndRight>("PaddingLeftAndRight")
        .field<&TextBgSizeFitter::PaddingTopAndBottom>("PaddingTopAndBottom")
        .field<&TextBgSizeFitter::TextBg>("TextBg")
        .field<&TextBgSizeFitter::TargetText>("TargetText")
        .field<&TextBgSizeFitter::DefaultHeightForContainer>("DefaultHeightForContainer")
        .field<&TextBgSizeFitter::Container>("Container")
        .field<&TextBgSizeFitter::ContainerHeight>("ContainerHeight")
        .field<&TextBgSizeFitter::RectsInContainer>("RectsInContainer")
        .field<&TextBgSizeFitter::Space>("Space")
        .field<&TextBgSizeFitter::MAX_HEIGT>("MAX_HEIGT")
        .finish();
}

void BindTextNumberIncrement(lua_State* L) {
    using namespace engine::lua;
    RegisterTextWidgetTypes();
    // Only the starting call is exposed; the velocity, target and start time stay out of the
    // scripts' reach because that call sets them together.
    Class<TextNumberIncrement, engine::GameBehaviour>(L, "TextNumberIncrement")
        .method<&TextNumberIncrement::SetDurationAndTarget>("SetDurationAndTarget")
        .finish();
}

}  // namespace Brisel
