/*
 * Exposes the emoticon registry and widgets to scripts. Two kinds of registration meet here:
 * component types by name and base, done once for the whole process, and class tables, built for
 * the given Lua state on every call. The component bindings run the first kind before they build
 * their own table. Both panel inputs go through one template, so their tables cannot drift apart.
 */
#include "ui/emoticons/wrap_Emoticons.h"

#include <mutex>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/emoticons/AnimateImage.h"
#include "ui/emoticons/AnimateImageRender.h"
#include "ui/emoticons/ImageSpriteAnimation.h"
#include "ui/emoticons/RichText.h"
#include "ui/emoticons/RichTextProcess.h"
#include "ui/emoticons/UsualPointerInput.h"

namespace Brisel {

namespace {

// The forwarders share their members through their common base, which the
// scripts never see: each entry links to the script-component base.
template <class T>
void BindPointerInput(lua_State* L, const char* name) {
    using namespace engine::lua;
    // Runs for each of the two panel types; the member pointers below belong to the shared base,
    // so a slot added here reaches both.
    RegisterEmoticonTypes();
    NameCallback<Action<engine::PointerEventData*>>("Action<PointerEventData>");
    DeclareBase<UsualPointerInput, engine::GameBehaviour>();
    Class<T, UsualPointerInput>(L, name)
        .template slot<&UsualPointerInput::pointerDownHandler>("pointerDownHandler")
        .template slot<&UsualPointerInput::pointerDragHandler>("pointerDragHandler")
        .template slot<&UsualPointerInput::pointerUpHandler>("pointerUpHandler")
        .template slot<&UsualPointerInput::pointerPressed>("pointerPressed")
        .finish();
}

// A missing text comes back missing; "" stays "".
std::optional<std::u16string> ProcessText(const std::optional<std::u16string>& text) {
    if (!text) return std::nullopt;
    return RichTextProcess::ProcessText(*text);
}

}  // namespace

void RegisterEmoticonTypes() {
    // The flag is process-wide, not per Lua state. Should the registration throw, the flag stays
    // unset and the next call runs it again from the start.
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ComponentTypes;
        // Scripts see these by their nearest registered base.
        engine::lua::DeclareBase<RichText, engine::Text>();
        // AnimateImage and the two panel types have no line here because their own bindings state
        // their base.
        engine::lua::DeclareBase<AnimateImageRender, engine::GameBehaviour>();
        engine::lua::DeclareBase<ImageSpriteAnimation, engine::GameBehaviour>();
        ComponentTypes::Register<RichText>("RichText");
        ComponentTypes::Register<AnimateImageRender>("AnimateImageRender");
        ComponentTypes::Register<AnimateImage>("AnimateImage");
        ComponentTypes::Register<ImageSpriteAnimation>("ImageSpriteAnimation");
        ComponentTypes::Register<UsualEmoticon>("UsualEmoticon");
        ComponentTypes::Register<UsualExpression>("UsualExpression");
    });
}

void BindAnimateImage(lua_State* L) {
    using namespace engine::lua;
    RegisterEmoticonTypes();
    NameCallback<AnimateImage::PlayedTimeHasFinish>("AnimateImage.PlayedTimeHasFinish");
    Class<AnimateImage, engine::GameBehaviour>(L, "AnimateImage")
        .field<&AnimateImage::m_List>("m_List")
        .field<&AnimateImage::speed>("speed")
        .field<&AnimateImage::curFrame>("curFrame")
        .field<&AnimateImage::maxFrame>("maxFrame")
        .slot<&AnimateImage::playedTimeHasFinish>("playedTimeHasFinish")
        .method<&AnimateImage::BeginAnimate>("BeginAnimate")
        .method<&AnimateImage::StopAnimate>("StopAnimate")
        .finish();
}

void BindRichTextProcess(lua_State* L) {
    using namespace engine::lua;
    // `&ProcessText` is the wrapper above, which lets a missing text through; the other two
    // entries are the registry's own functions. A path lookup for an unknown code gives an empty
    // optional.
    Class<RichTextProcess>(L, "RichTextProcess")
        .staticMethod<&ProcessText>("ProcessText")
        .staticMethod<&RichTextProcess::AddAnimateData>("AddAnimateData")
        .staticMethod<&RichTextProcess::GetAnimateFilePath>("GetAnimateFilePath")
        .finish();
}

void BindUsualEmoticon(lua_State* L) {
    BindPointerInput<UsualEmoticon>(L, "UsualEmoticon");
}

void BindUsualExpression(lua_State* L) {
    BindPointerInput<UsualExpression>(L, "UsualExpression");
}

}  // namespace Brisel
