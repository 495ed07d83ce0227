/*
 * Publishes the tween facades and two widgets to Lua, each through a Class chain that ends in
 * finish(). The strings are the names scripts use, so changing one breaks the scripts that call
 * it. The widget binders first make sure the component types are registered, while the facades
 * hold only static functions and skip that step.
 */
#include "ui/tweens/wrap_Tweens.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/tween/TweenAnimation.h"
#include "ui/tweens/BarValueIncrement.h"
#include "ui/tweens/TweenFacades.h"
#include "ui/tweens/UIAnimationHelper.h"

namespace {

// Shared by both widget binders, so whichever runs first registers the types for both and the
// later call does nothing. The flag is per process, not per lua_State, while the Class chains run
// for each state they are given. If the lambda throws, call_once leaves the flag unset and the
// next call tries again.
void RegisterTweenWidgetTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterAnimationType();
        engine::RegisterTweenAnimationType();
        engine::ComponentTypes::Register<UIAnimationHelper>("UIAnimationHelper");
        engine::ComponentTypes::Register<BarValueIncrement>("BarValueIncrement");
    });
}

}  // namespace

void BindSequenceWrapper(lua_State* L) {
    using namespace engine::lua;
    Class<SequenceWrapper>(L, "SequenceWrapper")
        .ctor<Args<>>()
        .staticMethod<&SequenceWrapper::Sequence>("Sequence")
        .staticMethod<&SequenceWrapper::Append>("Append")
        .staticMethod<&SequenceWrapper::Insert>("Insert")
        .finish();
}

void BindTweenerWrapper(lua_State* L) {
    using namespace engine::lua;
    using W = TweenerWrapper;
    // Functions are passed as template arguments, so overloading one in TweenerWrapper would make
    // its entry here ambiguous. Separate names such as DOFade_Image and DOFade_Text avoid that.
    Class<TweenerWrapper>(L, "TweenerWrapper")
        .ctor<Args<>>()
        .staticMethod<&W::DOMove>("DOMove")
        .staticMethod<&W::DOScale>("DOScale")
        .staticMethod<&W::DOScaleX>("DOScaleX")
        .staticMethod<&W::DOScaleY>("DOScaleY")
        .staticMethod<&W::DOScaleZ>("DOScaleZ")
        .staticMethod<&W::DOFade_Image>("DOFade_Image")
        .staticMethod<&W::DOFade_Text>("DOFade_Text")
        .staticMethod<&W::DOAnchorPos>("DOAnchorPos")
        .staticMethod<&W::DOAnchorPos3D>("DOAnchorPos3D")
        .staticMethod<&W::DOShakePosition>("DOShakePosition")
        .staticMethod<&W::SetEndValue>("SetEndValue")
        .staticMethod<&W::ChangeStartValue>("ChangeStartValue")
        .staticMethod<&W::SetEase>("SetEase")
        .staticMethod<&W::Kill>("Kill")
        .staticMethod<&W::Play>("Play")
        .staticMethod<&W::GetTweenerById>("GetTweenerById")
        .staticMethod<&W::OnComplete>("OnComplete")
        .staticMethod<&W::OnUpdate>("OnUpdate")
        .staticMethod<&W::OnStep>("OnStep")
        .staticMethod<&W::OnPlay>("OnPlay")
        .staticMethod<&W::OnStart>("OnStart")
        .staticMethod<&W::OnKill>("OnKill")
        .staticMethod<&W::OnRewind>("OnRewind")
        .staticMethod<&W::OnPause>("OnPause")
        .staticMethod<&W::OnWaypointChange>("OnWaypointChange")
        .finish();
}

void BindBarValueIncrement(lua_State* L) {
    using namespace engine::lua;
    // Comes before the Class chain so that the component type is known by the time scripts can see
    // the class.
    RegisterTweenWidgetTypes();
    Class<BarValueIncrement, engine::GameBehaviour>(L, "BarValueIncrement")
        .field<&BarValueIncrement::fullWidth>("fullWidth")
        .field<&BarValueIncrement::fullHeight>("fullHeight")
        .field<&BarValueIncrement::horizontal>("horizontal")
        .field<&BarValueIncrement::lastSecond>("lastSecond")
        .method<&BarValueIncrement::SetStartPos>("SetStartPos")
        .method<&BarValueIncrement::SetTargetPos>("SetTargetPos")
        .method<&BarValueIncrement::CalculateCurrent>("CalculateCurrent")
        .finish();
}

void BindUIAnimationHelper(lua_State* L) {
    using namespace engine::lua;
    RegisterTweenWidgetTypes();
    // Tells the binding that Animation derives from Behaviour, since the anim field below hands an
    // Animation to scripts.
    DeclareBase<engine::Animation, engine::Behaviour>();
    // Scripts see anim, speed and isButtonAni but not button. Assigning speed stores the number
    // alone; SetSpeed also applies it to the clips.
    Class<UIAnimationHelper, engine::GameBehaviour>(L, "UIAnimationHelper")
        .field<&UIAnimationHelper::anim>("anim")
        .field<&UIAnimationHelper::speed>("speed")
        .field<&UIAnimationHelper::isButtonAni>("isButtonAni")
        .method<&UIAnimationHelper::PlayAni>("PlayAni")
        .method<&UIAnimationHelper::StopAni>("StopAni")
        .method<&UIAnimationHelper::SetSpeed>("SetSpeed")
        .finish();
}
