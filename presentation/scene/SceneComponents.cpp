/*
 * Small timed or one-shot behaviours for scene objects. One counts down frame by frame; two others
 * register a method under a name in their constructor, so that Start can schedule it by that name
 * with Invoke.
 */
#include "presentation/scene/SceneComponents.h"

#include "engine/app/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

void EffectDestory::Update() {
    destoryTime -= engine::Time::deltaTime();
    if (destoryTime <= 0.0f) engine::Object::Destroy(gameObject());
}

AutoDestroy::AutoDestroy() {
    RegisterMessage("OnCompleteDestroy", &AutoDestroy::OnCompleteDestroy);
}

void AutoDestroy::Start() {
    if (autoDestroy) Invoke("OnCompleteDestroy", time);
}

void AutoDestroy::OnCompleteDestroy() {
    engine::Object::DestroyImmediate(gameObject());
}

Delay::Delay() {
    RegisterMessage("DelayFunc", &Delay::DelayFunc);
}

void Delay::Start() {
    // Scheduled before the object goes inactive, because DelayFunc is what switches it and its
    // children on again.
    Invoke("DelayFunc", delayTime);
    for (engine::Transform* child : transform()->children())
        child->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

void Delay::DelayFunc() {
    gameObject()->SetActive(true);
    for (engine::Transform* child : transform()->children())
        child->gameObject()->SetActive(true);
}

void lookk::Update() {
    if (engine::Transform* t = target.Get()) transform()->LookAt(t->position());
}

namespace ArtScript {

void AutoSetScreenSize::Start() {
    if (engine::Screen::height == 0) return;
    engine::Vec3 s = transform()->localScale();
    // The casts keep the division from truncating: 1920 x 1080 gives 1.778 x 0.27 = 0.48, where
    // whole numbers would give 0.27.
    s.x = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height) * 0.27f;
    transform()->SetLocalScale(s);
}

}  // namespace ArtScript
