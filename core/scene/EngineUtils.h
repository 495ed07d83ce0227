#pragma once
// Engine facilities the scripts cannot reach directly or cheaply: memory
// collection and totals, the frame time, conversions through the main
// camera, liveness and callback validity, audio sources, the pointer events
// an object answers, switching the scene's lightmap off and on, and masking
// text with dots. Main thread only.
//
// Operations through the main camera throw std::runtime_error when the
// scene has none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"
#include "engine/render/Lightmap.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class AnimatorOverrideController;
class GameObject;
}  // namespace engine

namespace Utils {

class EngineUtils {
public:
    // A host callback as far as its validity goes: the method's name, and the
    // object it is called on unless it needs none (a static method; a script
    // function counts as one).
    struct Callback {
        std::string method;                                 // Method name, for the log line.
        std::optional<engine::Ref<engine::Object>> target;  // Target object; none when static.
    };

    // The lightmap colour texture remembered by DisableLightmap/EnableLightmap.
    static inline engine::Texture2DPtr texture2D;

    // Full collection of the script heap; a single incremental step.
    static void RuntimeGc();
    static void RuntimeGc0();
    // Process heap in use plus the script heap, optionally after a full collection.
    static std::int64_t GetTotalMemory(bool forceFullCollection);
    static float GetDeltaTime();
    // The animator's controller when it is an override controller; null for
    // a missing animator or another kind of controller.
    static std::shared_ptr<engine::AnimatorOverrideController> GetAnimatorController(
        engine::Animator* animator);

    static engine::Vec2 WorldToScreen(const engine::Vec3& worldPos);
    // Ray from the main camera through the screen point: a negative mask
    // casts against the default layers without a length limit, otherwise
    // 99999 units against `layerMask`. The hit point, or zero on a miss.
    static engine::Vec3 ScreenToWorld(const engine::Vec3& screenPos, int layerMask);
    // A magenta line from the main camera to `target` for `time` seconds,
    // drawn over everything.
    static void DrawRay(const engine::Vec3& target, float time);
    // DrawRay, then a cube named by the local time ("HH:mm:ss") at `target`.
    static void DrawRayAndPlaceCube(const engine::Vec3& target, float time);

    // False for none and for a destroyed object.
    static bool IsObjectAlive(const engine::Ref<engine::Object>& obj);
    // False for none; true for a static callback or a live target; logs an
    // error and gives false for a destroyed target.
    static bool IsCallbackValid(const Callback* callback);

    // Null for a missing object.
    static engine::AudioSource* AddAudioComponent(engine::GameObject* target, float spatialBlend,
                                                  float minDistance, float maxDistance,
                                                  engine::AudioRolloffMode rolloffMode);
    // "OnPointerClick", "OnPointerUp", "OnPointerDown", "OnDrag",
    // "OnBeginDrag", "OnEndDrag": those that some component of the object
    // handles, in that order.
    static std::vector<std::string> GetMsgReceiver(engine::GameObject* go);

    static void DisableLightmap();
    static void EnableLightmap();

    // With isname the text is first cut to 6 characters (the dot count
    // shrinks with a shorter name); then the last `replacenum` characters
    // become ".". Characters are 16-bit units.
    static std::u16string TransCharsWithDot(const std::u16string& data, int replacenum, bool isname);
};

}  // namespace Utils
