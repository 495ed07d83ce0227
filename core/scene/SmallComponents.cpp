/*
 * Gives scene objects small start-up and event actions: clearing a trail, setting the frame rate,
 * surviving scene loads, and resetting rotations or a position. Each component works alone, but
 * SetRotation must have started before SetTargetPosition is called, because Start stores the
 * position it restores. RegisterSmallComponentTypes makes the types available under their names.
 */
#include "core/scene/SmallComponents.h"

#include <mutex>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Time.h"

namespace Utils {

void TrailClear::Start() {
    trail = engine::Ref<engine::TrailRenderer>(GetComponent<engine::TrailRenderer>());
    Clear();
}

void TrailClear::OnDisable() {
    Clear();
}

void TrailClear::Clear() {
    if (auto* t = trail.Get()) t->Clear();
}

}  // namespace Utils

// The rate is a global setting, so the last component to start decides it.
void SetFps::Start() {
    engine::FrameSettings::targetFrameRate = fps;
}

void KeepOnSceneLoad::Awake() {
    gameObject()->SetSurvivesSceneLoad(true);
}

void SetRotation::Start() {
    if (auto* stay = TargetStay.Get()) {
        OriginalPos = stay->position();
        engine::Log::Info(engine::ToString(OriginalPos));
    }
}

void SetRotation::SetTargetRotation() {
    for (auto& t : TargetList)
        if (t) t->SetRotation(engine::Quat(1, 0, 0, 0));
}

void SetRotation::SetTargetRotationOnComplete() {
    if (auto* t = Target.Get()) t->SetRotation(engine::Euler(TargetRotation));
}

void SetRotation::SetTargetPosition() {
    if (auto* t = TargetStay.Get()) t->SetPosition(OriginalPos);
}

void RegisterSmallComponentTypes() {
    // The flag lets repeated or concurrent calls register the four types just once.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentTypes::Register<Utils::TrailClear>("Utils.TrailClear");
        engine::ComponentTypes::Register<SetFps>("SetFps");
        engine::ComponentTypes::Register<KeepOnSceneLoad>("KeepOnSceneLoad");
        engine::ComponentTypes::Register<SetRotation>("SetRotation");
    });
}
