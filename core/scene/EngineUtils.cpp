/*
 * Gives scripts static helpers over engine services: script memory, the main camera, object
 * liveness, audio sources, pointer handlers and the lightmap table, plus a text mask. Most calls
 * are independent; the camera helpers share MainCamera for their lookup and its exception. The
 * lightmap pair shares texture2D, which carries the colour texture from DisableLightmap to a later
 * EnableLightmap.
 */
#include "core/scene/EngineUtils.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/app/ProcessMemory.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Primitive.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/events/PointerEvents.h"

namespace Utils {

namespace {

// Looks the camera up on each call instead of caching it, so a changed main camera is picked up.
// The operation name goes into the message, as in "EngineUtils.DrawRay: there is no main camera".
engine::Camera& MainCamera(const char* op) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw std::runtime_error(std::string("EngineUtils.") + op + ": there is no main camera");
    return *camera;
}

// Tests the run-time type of each component, so a handler base class is found whatever the
// concrete component is. One match is enough.
template <class Handler>
bool Handles(const engine::GameObject& go) {
    for (std::size_t i = 0; i < go.ComponentCount(); ++i)
        if (dynamic_cast<Handler*>(go.GetComponentAt(i))) return true;
    return false;
}

}  // namespace

void EngineUtils::RuntimeGc() {
    engine::ProcessMemory::CollectScriptHeap(true);
}

void EngineUtils::RuntimeGc0() {
    engine::ProcessMemory::CollectScriptHeap(false);
}

std::int64_t EngineUtils::GetTotalMemory(bool forceFullCollection) {
    return engine::ProcessMemory::TotalManaged(forceFullCollection);
}

float EngineUtils::GetDeltaTime() {
    return engine::Time::deltaTime();
}

std::shared_ptr<engine::AnimatorOverrideController> EngineUtils::GetAnimatorController(
    engine::Animator* animator) {
    if (!animator || animator->IsDestroyed()) return nullptr;
    // The cast gives null both for a controller of another kind and for an animator without one,
    // so callers need a single null check.
    return std::dynamic_pointer_cast<engine::AnimatorOverrideController>(
        animator->runtimeAnimatorController());
}

engine::Vec2 EngineUtils::WorldToScreen(const engine::Vec3& worldPos) {
    const engine::Vec3 p = MainCamera("WorldToScreen").WorldToScreenPoint(worldPos);
    return {p.x, p.y};
}

engine::Vec3 EngineUtils::ScreenToWorld(const engine::Vec3& screenPos, int layerMask) {
    const engine::Ray ray = MainCamera("ScreenToWorld").ScreenPointToRay(screenPos);
    engine::RaycastHit hit;
    // The sign of the mask picks the overload: -1 takes the unlimited cast on the default layers,
    // while 0 or more is used as a layer bit set, so 1 << 8 hits layer 8 only.
    const bool found = layerMask < 0
                           ? engine::Physics::Raycast(ray, hit)
                           : engine::Physics::Raycast(ray, hit, 99999.0f, static_cast<uint32_t>(layerMask));
    // A miss gives the origin, which a caller cannot tell from a real hit at (0, 0, 0).
    return found ? hit.point : engine::Vec3(0.0f);
}

void EngineUtils::DrawRay(const engine::Vec3& target, float time) {
    const engine::Vec3 from = MainCamera("DrawRay").transform()->position();
    engine::Debug::DrawLine(from, target, engine::Color(1, 0, 1, 1), time, false);
}

// The camera lookup in DrawRay comes first, so without a main camera this throws before any cube
// is created. The line expires after `time`, but nothing here removes the cube.
void EngineUtils::DrawRayAndPlaceCube(const engine::Vec3& target, float time) {
    DrawRay(target, time);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM:SS" takes 8 characters and a terminator, so 16 bytes are enough.
    char name[16];
    std::strftime(name, sizeof name, "%H:%M:%S", &local);
    engine::GameObject* cube = engine::Primitive::Create(engine::PrimitiveType::Cube);
    cube->SetName(name);
    cube->transform()->SetPosition(target);
}

bool EngineUtils::IsObjectAlive(const engine::Ref<engine::Object>& obj) {
    return static_cast<bool>(obj);
}

bool EngineUtils::IsCallbackValid(const Callback* callback) {
    if (!callback) return false;
    // Two different tests: the first asks whether the optional holds a target at all, the second
    // whether the held Ref is still alive. Swapping them would dereference an empty optional for
    // static callbacks.
    if (!callback->target || *callback->target) return true;
    engine::Log::Error("Target for callback " + callback->method + " is null.");
    return false;
}

engine::AudioSource* EngineUtils::AddAudioComponent(engine::GameObject* target, float spatialBlend,
                                                    float minDistance, float maxDistance,
                                                    engine::AudioRolloffMode rolloffMode) {
    if (!target || target->IsDestroyed()) return nullptr;
    // Adds a new source on each call; an existing one on the object is not looked for or reused.
    auto* source = target->AddComponent<engine::AudioSource>();
    source->SetSpatialBlend(spatialBlend);
    source->SetMinDistance(minDistance);
    source->SetMaxDistance(maxDistance);
    source->SetRolloffMode(rolloffMode);
    return source;
}

// Scans the components once per handler kind, which fixes the order of the names and lists each at
// most once, even if several components handle the same event.
std::vector<std::string> EngineUtils::GetMsgReceiver(engine::GameObject* go) {
    std::vector<std::string> names;
    if (!go || go->IsDestroyed()) return names;
    if (Handles<engine::PointerClickHandler>(*go)) names.emplace_back("OnPointerClick");
    if (Handles<engine::PointerUpHandler>(*go)) names.emplace_back("OnPointerUp");
    if (Handles<engine::PointerDownHandler>(*go)) names.emplace_back("OnPointerDown");
    if (Handles<engine::DragHandler>(*go)) names.emplace_back("OnDrag");
    if (Handles<engine::BeginDragHandler>(*go)) names.emplace_back("OnBeginDrag");
    if (Handles<engine::EndDragHandler>(*go)) names.emplace_back("OnEndDrag");
    return names;
}

void EngineUtils::DisableLightmap() {
    auto& table = engine::LightmapSettings::lightmaps();
    // The texture is taken before the clear below drops the entry. With no entry or several, the
    // previously remembered texture stays as it was.
    if (table.size() == 1) texture2D = table[0].lightmapColor;
    table.clear();
}

void EngineUtils::EnableLightmap() {
    auto& table = engine::LightmapSettings::lightmaps();
    // A remembered texture wins over whatever the table holds now; the table is consulted only
    // when nothing has been remembered yet.
    if (!texture2D) {
        if (!table.empty())
            texture2D = table[0].lightmapColor;
        else
            engine::Log::Error("登录场景没有光照贴图");
    }
    engine::LightmapData entry;
    entry.lightmapColor = texture2D;
    // Replaces the whole table with a single entry, which is the shape DisableLightmap remembers
    // from.
    engine::LightmapSettings::SetLightmaps({entry});
}

}  // namespace Utils

namespace Utils {

std::u16string EngineUtils::TransCharsWithDot(const std::u16string& data, int replacenum, bool isname) {
    std::u16string text(data);
    if (isname) {
        const std::size_t cut = std::min<std::size_t>(6, text.size());
        text.resize(cut);
        // Each character short of 6 takes one dot away, so the visible part stays the same length:
        // with replacenum 4, "abcdefgh" becomes "ab....", and "abc" gets 4 + 3 - 6 = 1 dot, giving
        // "ab.".
        replacenum += static_cast<int>(cut) - 6;
    }
    // The count can be zero or negative after the adjustment above, and must be ruled out before
    // the cast to an unsigned type, where -1 would become huge and mask the whole text.
    if (replacenum > 0) {
        // Clipped to the length so that the fill cannot start before the beginning of the text.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(replacenum), text.size());
        std::fill(text.end() - static_cast<std::ptrdiff_t>(n), text.end(), u'.');
    }
    return text;
}

}  // namespace Utils
