/*
 * Clips are referred to by name rather than by pointer, so the playing and default clips stay
 * valid when the list grows.
 */
#include "engine/anim/Animation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

namespace engine {

void Animation::AddClip(std::string name) {
    // Replacing a clip resets its speed to 1 and its position to 0 but keeps its place in the
    // list.
    if (AnimationState* existing = GetClip(name)) {
        *existing = AnimationState{std::move(name)};
        return;
    }
    // Has to copy the name before the next line moves it away.
    if (defaultClip_.empty()) defaultClip_ = name;
    // Growing the list can move the clips, so pointers from GetClip should not be kept across this
    // call.
    clips_.push_back(AnimationState{std::move(name)});
}

AnimationState* Animation::GetClip(std::string_view name) {
    for (AnimationState& clip : clips_)
        if (clip.name == name) return &clip;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    if (GetClip(name) == nullptr) return false;
    playing_ = std::string(name);
    return true;
}

void RegisterAnimationType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<Animation>("Animation"); });
}

}  // namespace engine
