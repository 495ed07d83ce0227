// The tween component and the tweening library's ease, as the scripts see
// them: "TweenAnimation" (the scene-made tweens of one object, played,
// paused, restarted and killed together or by id) and "Ease".
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/TweenBindings.h"
#include "engine/lua/Variant.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenAnimation.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "scriptapi/outside/SequencerSlot.h"

namespace scriptapi {

namespace {

using engine::TweenAnimation;
using engine::lua::Variant;
using Setup = TweenAnimation::Setup;

// More setups than any screen makes: a runaway script table is refused.
constexpr std::size_t kMaxSetups = 256;

// Shortens the table building below; floats and ints both widen to double without loss.
Variant Number(double v) { return Variant::Number(v); }

// A setup as a script table: {kind, endValue = {x, y, z}, duration, delay,
// ease, loops, loopType, id}; kind 0 move, 1 local move, 2 scale, 3 fade;
// loopType 0 restart, 1 yoyo; ease an "Ease" value.
Variant SetupToScript(const Setup& s) {
    // The end value is written out as all three axes, whatever the kind. A setup given endValue =
    // 0.5 is held as (0.5, 0, 0) and so reads back as {x = 0.5, y = 0, z = 0}, which
    // SetupFromScript turns into the same vector.
    std::map<std::string, Variant> end{{"x", Number(s.endValue.x)}, {"y", Number(s.endValue.y)},
                                       {"z", Number(s.endValue.z)}};
    // These eight keys are the ones SetupFromScript accepts, and it refuses others. A field added
    // here must be added there too, or a list that was read could no longer be assigned back.
    return Variant::Map({{"kind", Number(static_cast<int>(s.kind))},
                         {"endValue", Variant::Map(std::move(end))},
                         {"duration", Number(s.duration)},
                         {"delay", Number(s.delay)},
                         {"ease", Number(static_cast<int>(s.ease))},
                         {"loops", Number(s.loops)},
                         {"loopType", Number(static_cast<int>(s.loopType))},
                         {"id", Variant::String(s.id)}});
}

// Adds one to the index because script lists count from 1: the setup at index 0 is reported as
// animations[1]. Being noreturn, it lets the checks below carry on without a return after a
// failure.
[[noreturn]] void Bad(std::size_t index, const std::string& what) {
    throw std::invalid_argument("animations[" + std::to_string(index + 1) + "]: " + what);
}

// Both bounds are inclusive, and the key serves just to word the message.
double NumberIn(const Variant& v, std::size_t index, const char* key, double lo, double hi) {
    // Finiteness has to be tested apart from the range: NaN compares false with both bounds and
    // would slip through the next line.
    if (v.kind != Variant::Kind::Number || !std::isfinite(v.number)) Bad(index, std::string(key) + " must be a number");
    if (v.number < lo || v.number > hi) Bad(index, std::string(key) + " is out of range");
    return v.number;
}

// The range is checked while the value is still a double, so the final cast can't overflow an int.
// With bounds 0 and 3, 2.0 gives 2, 2.5 is refused as not whole and 4 as out of range.
int IntegerIn(const Variant& v, std::size_t index, const char* key, int lo, int hi) {
    const double d = NumberIn(v, index, key, lo, hi);
    if (d != std::floor(d)) Bad(index, std::string(key) + " must be a whole number");
    return static_cast<int>(d);
}

// Starts from a default Setup and overwrites the fields the table names, so an omitted key keeps
// its default. Each failure leaves through Bad, and the half-filled setup is dropped.
Setup SetupFromScript(const Variant& v, std::size_t index) {
    // An empty script table has no keys to tell a list from a map, so an empty List is taken as a
    // setup too.
    if (v.kind != Variant::Kind::Map && !(v.kind == Variant::Kind::List && v.list.empty()))
        Bad(index, "a setup is a table");
    Setup s;
    for (const auto& [key, value] : v.map) {
        if (key == "kind") {
            // The bounds are what keep the cast within the four kinds; a new kind means raising
            // the 3.
            s.kind = static_cast<TweenAnimation::Kind>(IntegerIn(value, index, "kind", 0, 3));
        } else if (key == "endValue") {
            // A bare number is shorthand for a value with one component: it goes into x, with y
            // and z at zero. The limit of 1e30 lies below the largest float, about 3.4e38, so
            // narrowing can't overflow.
            if (value.kind == Variant::Kind::Number) {
                s.endValue = engine::Vec3(static_cast<float>(NumberIn(value, index, "endValue", -1e30, 1e30)), 0, 0);
                continue;
            }
            if (value.kind != Variant::Kind::Map) Bad(index, "endValue must be a vector or a number");
            // Axes may be given in part: {y = 2} sets y and leaves x and z at their defaults.
            for (const auto& [axis, n] : value.map) {
                const float f = static_cast<float>(NumberIn(n, index, "endValue", -1e30, 1e30));
                if (axis == "x")
                    s.endValue.x = f;
                else if (axis == "y")
                    s.endValue.y = f;
                else if (axis == "z")
                    s.endValue.z = f;
                else
                    Bad(index, "endValue has no member '" + axis + "'");
            }
        } else if (key == "duration") {
            s.duration = static_cast<float>(NumberIn(value, index, "duration", 0, 1e9));
        } else if (key == "delay") {
            s.delay = static_cast<float>(NumberIn(value, index, "delay", 0, 1e9));
        } else if (key == "ease") {
            // The upper bound follows the library's count of eases, so it moves with the enum.
            s.ease = static_cast<engine::Ease>(IntegerIn(value, index, "ease", 0, engine::kEaseCount - 1));
        } else if (key == "loops") {
            // Negative counts are let through; the limit of a billion fits a 32-bit int.
            s.loops = IntegerIn(value, index, "loops", -1000000000, 1000000000);
        } else if (key == "loopType") {
            s.loopType = static_cast<engine::LoopType>(IntegerIn(value, index, "loopType", 0, 1));
        } else if (key == "id") {
            if (value.kind != Variant::Kind::String) Bad(index, "id must be a string");
            s.id = value.string;
        } else {
            // Refusing unknown keys turns a misspelling such as "durations" into an error, where
            // ignoring it would quietly leave the default duration.
            Bad(index, "a setup has no member '" + key + "'");
        }
    }
    return s;
}

// Builds a new list on each read, so editing the returned tables does nothing to the component
// until the list is assigned back through SetAnimations.
Variant GetAnimations(TweenAnimation* a) {
    std::vector<Variant> out;
    out.reserve(a->animations.size());
    for (const Setup& s : a->animations) out.push_back(SetupToScript(s));
    return Variant::List(std::move(out));
}

// The whole list is checked before anything changes.
void SetAnimations(TweenAnimation* a, Variant v) {
    // The counterpart of the empty-table case in SetupFromScript: an empty table may arrive as a
    // Map, and it has to become a List for "animations = {}" to pass the next check.
    if (v.kind == Variant::Kind::Map && v.map.empty()) v = Variant::List({});
    if (v.kind != Variant::Kind::List) throw std::invalid_argument("animations must be a list of setups");
    // Tested before any entry is parsed or memory reserved: 256 setups pass, 257 are refused.
    if (v.list.size() > kMaxSetups)
        throw std::invalid_argument("animations: more than " + std::to_string(kMaxSetups) + " setups");
    std::vector<Setup> setups;
    setups.reserve(v.list.size());
    // Setups gather in a local vector. If the third of five is bad, the exception leaves from here
    // and the component still has its former list.
    for (std::size_t i = 0; i < v.list.size(); ++i) setups.push_back(SetupFromScript(v.list[i], i));
    a->SetAnimations(std::move(setups));
}

// Both properties ask the same query; the flag alone separates playing from merely active.
bool IsPlaying(TweenAnimation* a) { return a->IsTweening(true); }
bool IsActive(TweenAnimation* a) { return a->IsTweening(false); }

// The event is a template argument, so each one yields a plain function whose address can itself
// be a template argument to SetFunctionSlot. It returns a reference, which lets the setter write
// the component's own slot.
template <TweenAnimation::Event E>
std::function<void()>& EventSlot(TweenAnimation* a) {
    return a->Callback(E);
}

template <TweenAnimation::Event E>
constexpr auto kSetEvent = &SetFunctionSlot<engine::lua::TweenCallback, TweenAnimation, &EventSlot<E>>;

// The event properties have no getter, so scripts can assign a callback but not read it back. A
// new event needs one line here, with kSetEvent making its setter.
void BindTweenAnimation(lua_State* L) {
    using namespace engine::lua;
    using A = TweenAnimation;
    using E = TweenAnimation::Event;
    // Runs ahead of the class binding, in the same order as the cutscene components.
    engine::RegisterTweenAnimationType();
    Class<A, engine::GameBehaviour>(L, "TweenAnimation")  // script name: TweenAnimation
        .component()
        .field<&A::autoPlay>("autoPlay")
        .property<&GetAnimations, &SetAnimations>("animations")
        .property<&IsPlaying>("isPlaying")
        .property<&IsActive>("isActive")
        .property<nullptr, kSetEvent<E::Start>>("onStart")
        .property<nullptr, kSetEvent<E::Play>>("onPlay")
        .property<nullptr, kSetEvent<E::Update>>("onUpdate")
        .property<nullptr, kSetEvent<E::StepComplete>>("onStepComplete")
        .property<nullptr, kSetEvent<E::Complete>>("onComplete")
        .property<nullptr, kSetEvent<E::Pause>>("onPause")
        .property<nullptr, kSetEvent<E::Rewind>>("onRewind")
        .property<nullptr, kSetEvent<E::Kill>>("onKill")
        .method<&A::CreateTweens>("CreateTweens")
        .method<&A::DOPlay>("DOPlay")
        .method<&A::DOPause>("DOPause")
        .method<&A::DOTogglePause>("DOTogglePause")
        .method<&A::DORestart>("DORestart")
        .method<&A::DORewind>("DORewind")
        .method<&A::DOKill>("DOKill")
        .method<&A::DOComplete>("DOComplete")
        .method<&A::DOPlayById>("DOPlayById")
        .method<&A::DOPauseById>("DOPauseById")
        .method<&A::DORestartById>("DORestartById")
        .method<&A::DOKillById>("DOKillById")
        .finish();
}

// Setups carry an ease as its number, and this table gives scripts the names for those numbers. It
// is kept by hand: an ease added to the library passes the range check in SetupFromScript once
// kEaseCount grows, but has no script name until it is listed here.
void BindEase(lua_State* L) {
    using engine::Ease;
    engine::lua::Enum(L, "Ease")  // script name: Ease
        .value("Unset", Ease::Unset)
        .value("Linear", Ease::Linear)
        .value("InSine", Ease::InSine)
        .value("OutSine", Ease::OutSine)
        .value("InOutSine", Ease::InOutSine)
        .value("InQuad", Ease::InQuad)
        .value("OutQuad", Ease::OutQuad)
        .value("InOutQuad", Ease::InOutQuad)
        .value("InCubic", Ease::InCubic)
        .value("OutCubic", Ease::OutCubic)
        .value("InOutCubic", Ease::InOutCubic)
        .value("InQuart", Ease::InQuart)
        .value("OutQuart", Ease::OutQuart)
        .value("InOutQuart", Ease::InOutQuart)
        .value("InQuint", Ease::InQuint)
        .value("OutQuint", Ease::OutQuint)
        .value("InOutQuint", Ease::InOutQuint)
        .value("InExpo", Ease::InExpo)
        .value("OutExpo", Ease::OutExpo)
        .value("InOutExpo", Ease::InOutExpo)
        .value("InCirc", Ease::InCirc)
        .value("OutCirc", Ease::OutCirc)
        .value("InOutCirc", Ease::InOutCirc)
        .value("InElastic", Ease::InElastic)
        .value("OutElastic", Ease::OutElastic)
        .value("InOutElastic", Ease::InOutElastic)
        .value("InBack", Ease::InBack)
        .value("OutBack", Ease::OutBack)
        .value("InOutBack", Ease::InOutBack)
        .value("InBounce", Ease::InBounce)
        .value("OutBounce", Ease::OutBounce)
        .value("InOutBounce", Ease::InOutBounce)
        .value("INTERNAL_Zero", Ease::INTERNAL_Zero)
        .value("INTERNAL_Custom", Ease::INTERNAL_Custom)
        .finish();
}

}  // namespace

// The file's single way out: both binders sit in the unnamed namespace and are reached through
// this list.
engine::lua::BindList TweenBindList() { return {BindTweenAnimation, BindEase}; }

}  // namespace scriptapi
