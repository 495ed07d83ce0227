#pragma once
// Camera nodes: they move or filter the preview camera while their window is
// open. They act on the camera rig of the preview scene, the object
// "RpgCharacterController" (its RpgCameraController steers the camera) with
// its child "Main Camera".
//
//   "CameraShake"         a position shake tween of the camera
//   "CameraRoundShake"    a back-and-forth swing along a heading, with an
//                         optional freeze window (CameraRoundShaker)
//   "CameraShakeEnhance"  a rotation shake from a shake asset; several may
//                         overlap, and the camera's angles from before the
//                         first come back when the last one ends
//   "CameraAnim"          a key-frame camera animation asset with a blend-in
//                         time; stored and saved only, nothing plays it here
//   "CameraTwist"         a full-screen image effect of one of four kinds;
//                         nothing is added at its trigger here, its end
//                         removes what its slots hold
//
// Asset paths ("shakeUnionPath", "animDataPath") whose asset is not in the
// project are kept, with a warning, and written back as they were read.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "presentation/cameraanim/CameraAnimData.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "presentation/imageeffects/ScreenEffects.h"
#include "presentation/shake/ShakeEffect.h"
#include "tools/effects/tree/EffectorAction.h"

namespace engine {
class Camera;
}

namespace Effector {

// The camera rig of the preview scene, as the shake nodes reach it.
namespace CameraRig {
// The camera of "RpgCharacterController/Main Camera"; none without that
// object, and none with the error "No camera founded." when it carries no
// camera.
engine::Camera* GetMainCamera();
// Switches the RpgCameraController of "RpgCharacterController"; nothing
// without the rig or the controller.
void EnableRpgCameraController(bool enable);
}  // namespace CameraRig

// "CameraShake": a position shake of the camera for the node's duration;
// the camera controller is off from the trigger to the end.
class PlayCameraShake : public EffectorAction {
public:
    engine::Vec3 strengthVector{0.0f, 0.0f, 1.0f};  // Strength per axis.
    std::int32_t vibrato = 10;
    float randomness = 90.0f;
    float broadcastDistance = 0.0f;  // For the game.

    void Trigger(engine::GameObject* actor) override;
    void End(engine::GameObject* actor) override;
    void Stop(engine::GameObject* actor) override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

// "CameraRoundShake": adds a CameraRoundShaker to the camera, which swings
// it `round` times back and forth along `heading` (in the camera's own
// axes) over the node's duration, holds still between freezeStart and
// freezeEnd, and at the end of the last shaker on the camera puts it back
// and switches the camera controller on again.
class PlayCameraRoundShake : public EffectorAction {
public:
    float strenth = 4.0f;
    float round = 4.0f;                      // Back-and-forth cycles over the shake.
    engine::Vec3 heading{1.0f, 0.0f, 0.0f};  // x right, y up, z forward of the camera.
    float broadcastDistance = 0.0f;          // For the game.
    float freezeStart = -1.0f;               // Seconds of the shake; equal values: no freeze.
    float freezeEnd = -1.0f;

    void Trigger(engine::GameObject* actor) override;
    void End(engine::GameObject*) override {}
    void Stop(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

// "CameraShakeEnhance": a rotation shake made from `data` at the trigger and
// seeded with the game time. Each update turns the camera's world Euler
// angles by the change of the shake's value since the previous update (the
// whole value at the first); the end takes the applied value off again.
// The running shakes of all such nodes are listed together: the first to
// start records the camera's angles, and the end that takes the last one
// out of the list sets them back exactly.
class PlayCameraShakeEnhance : public EffectorAction {
public:
    std::shared_ptr<ShakeEffect> shakeInstance;  // The running shake; none outside the window.
    std::shared_ptr<CameraShakeUnion> data;      // The shake asset.
    std::string keptPath;                        // "shakeUnionPath" as read when its asset did not load.

    // Running shakes of every node, and the camera's angles before the first.
    static std::vector<std::shared_ptr<ShakeEffect>>& shakeEffects();
    static engine::Vec3& originEuler();

    // False, with "Can't find Custom CameraShakeUnion Data!" logged, without data.
    bool CheckDataComplete() const;
    // A trigger while this node's shake still runs ends that one first.
    void Trigger(engine::GameObject* actor) override;
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    void End(engine::GameObject* actor) override;
    void ReverseTrigger(engine::GameObject* actor) override { End(actor); }
    void ReverseEnd(engine::GameObject*) override {}
    void Stop(engine::GameObject*) override {}
    // A node destroyed mid-shake takes its shake off the camera and out of the list.
    void OnDestroy() override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // The stored path of a shake asset, "" for none; the asset at
    // "Assets/" + path, none when it is not in the project.
    static std::string MarshalUnion(const CameraShakeUnion* asset);
    static std::shared_ptr<CameraShakeUnion> UnmarshalUnion(const std::string& path);

private:
    void Release();
};

// "CameraAnim": a key-frame animation asset and its blend-in time. A read
// asset with a known duration (above 0) gives the node its duration.
class PlayCameraAnim : public EffectorAction {
public:
    std::shared_ptr<CameraAnim::CameraAnimData> animData;  // The animation asset.
    float blendtime = 0.2f;                               // Blend-in seconds ("blendInTime").
    std::string keptPath;  // "animDataPath" as read when its asset did not load.

    // False, with "Can't find Custom CameraAnim Data!" logged, without animData.
    bool CheckDataComplete() const;
    void Trigger(engine::GameObject*) override {}
    void End(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

// The image effect of a "CameraTwist". Any integer is taken when read.
enum class EffectType : std::int32_t { Twist = 1, Fuzzy = 2, Twist2 = 3, Gray = 4 };

// "CameraTwist": one slot per kind for the image-effect component it holds
// on the main camera.
class PlayCameraTwist : public EffectorAction {
public:
    EffectType effectType = EffectType::Twist;
    engine::Ref<engine::Camera> mainCamera;  // Cached by getMainCamera.
    engine::Ref<Dravik_ScreenAngulation> twistCom;    // Twist
    engine::Ref<RadialBlurEffect> fuzzyCom;           // Fuzzy
    engine::Ref<Dravik_ScreenAngulation2> twist2Com;  // Twist2
    engine::Ref<Dravik_ScreenGray> grayCom;           // Gray

    // The cached camera, else the engine's main camera, which is cached.
    engine::Camera* getMainCamera();
    void Trigger(engine::GameObject*) override {}
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // Destroys what each slot holds (gone at the end of the frame) and empties it.
    void End(engine::GameObject* actor) override;
    void Stop(engine::GameObject* actor) override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

}  // namespace Effector
