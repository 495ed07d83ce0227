/*
 * Moves the preview camera for the shake nodes, and reads and writes the settings of all the
 * camera nodes. The position and round shakes switch the rig's controller off and hand the motion
 * to a tween or a shaker component. The enhanced shake turns the camera itself on each update,
 * sharing one list of running shakes and one recorded origin between nodes, so its trigger,
 * updates and release depend on each other's order. Asset-backed nodes carry either a loaded asset
 * or the path that failed to load, and save whichever they have.
 */
#include "tools/effects/actions/CameraActions.h"

#include <algorithm>

#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Helper.h"
#include "ui/tweens/TweenFacades.h"

namespace Effector {

namespace {

// The camera path starts with the rig's name, so the two constants have to change together.
constexpr const char* kRigName = "RpgCharacterController";
constexpr const char* kCameraPath = "RpgCharacterController/Main Camera";

// The asset of kind T at "Assets/" + a stored path; a path whose asset is not
// in the project is reported and kept by the caller.
template <class T>
std::shared_ptr<T> LoadStored(const std::string& path, const char* element, const char* attribute) {
    // An empty path means no asset was chosen, which is not worth a warning.
    if (path.empty()) return nullptr;
    std::shared_ptr<T> asset = Helper::LoadAssetAtPath<T>("Assets/" + path);
    if (!asset)
        engine::Log::Warning(std::string(element) + " \"" + attribute + "\": the asset " +
                             engine::QuotedForMessage(path) + " is not in the project; its path is kept");
    return asset;
}

// The path to write: the asset's own, else the one kept from reading.
std::string StoredPath(const engine::Asset* asset, const std::string& kept) {
    return asset ? Helper::GetAssetPath(asset).value_or("") : kept;
}

}  // namespace

// ---- the camera rig

engine::Camera* CameraRig::GetMainCamera() {
    engine::GameObject* go = engine::GameObject::Find(kCameraPath);
    if (!go) return nullptr;
    auto* camera = go->GetComponent<engine::Camera>();
    if (!camera) engine::Log::Error("No camera founded.");
    return camera;
}

void CameraRig::EnableRpgCameraController(bool enable) {
    engine::GameObject* rig = engine::GameObject::Find(kRigName);
    if (!rig) return;
    // Only the component is switched; the rig object stays as it is, so the camera below it can
    // still be found.
    if (auto* controller = rig->GetComponent<RpgCameraController>()) controller->SetEnabled(enable);
}

// ---- PlayCameraShake

void PlayCameraShake::Trigger(engine::GameObject*) {
    // Off before the tween starts, since a controller that steers the camera would compete with
    // the shake for its position.
    CameraRig::EnableRpgCameraController(false);
    if (engine::Camera* camera = CameraRig::GetMainCamera())
        TweenerWrapper::DOShakePosition(camera->transform(), Duration(), strengthVector, vibrato, randomness, false);
}

void PlayCameraShake::End(engine::GameObject*) { CameraRig::EnableRpgCameraController(true); }

// A stop can come before the window's end, and without this the controller would stay off.
void PlayCameraShake::Stop(engine::GameObject*) { CameraRig::EnableRpgCameraController(true); }

void PlayCameraShake::Marshal(Attrs& attrs) {
    attrs.SetVector3("strengthVector", strengthVector);
    attrs.SetInt("vibrato", vibrato);
    attrs.SetFloat("randomness", randomness);
    attrs.SetFloat("broadcastDistance", broadcastDistance);
}

void PlayCameraShake::Unmarshal(Attrs& attrs) {
    // A missing attribute reads as zero strength, not as the (0, 0, 1) a new node starts with.
    strengthVector = attrs.GetVector3Def("strengthVector", engine::Vec3(0.0f));
    vibrato = attrs.GetInt("vibrato");
    randomness = attrs.GetFloat("randomness");
    broadcastDistance = attrs.GetFloatDef("broadcastDistance", 0.0f);
}

// ---- PlayCameraRoundShake

void PlayCameraRoundShake::Trigger(engine::GameObject*) {
    CameraRig::EnableRpgCameraController(false);
    engine::Camera* camera = CameraRig::GetMainCamera();
    if (!camera) return;
    // Every trigger adds its own shaker, which carries the motion from here on; the node's End and
    // Stop do nothing.
    auto* shaker = camera->gameObject()->AddComponent<CameraRoundShaker>();
    shaker->SetDataAndStart(strenth, Duration(), round, heading, camera->transform(), freezeStart, freezeEnd);
}

void PlayCameraRoundShake::Marshal(Attrs& attrs) {
    attrs.SetFloat("strenth", strenth);
    attrs.SetFloat("round", round);
    attrs.SetVector3("heading", heading);
    attrs.SetFloat("broadcastDistance", broadcastDistance);
    attrs.SetFloat("freezeStart", freezeStart);
    attrs.SetFloat("freezeEnd", freezeEnd);
}

void PlayCameraRoundShake::Unmarshal(Attrs& attrs) {
    strenth = attrs.GetFloat("strenth");
    round = attrs.GetFloat("round");
    heading = attrs.GetVector3Def("heading", engine::Vec3(1.0f, 0.0f, 0.0f));
    broadcastDistance = attrs.GetFloatDef("broadcastDistance", 0.0f);
    freezeStart = attrs.GetFloat("freezeStart");
    freezeEnd = attrs.GetFloat("freezeEnd");
}

// ---- PlayCameraShakeEnhance

std::vector<std::shared_ptr<ShakeEffect>>& PlayCameraShakeEnhance::shakeEffects() {
    // The list shares ownership of the shakes, so an entry outlives its node unless Release takes
    // it out.
    static std::vector<std::shared_ptr<ShakeEffect>> running;  // main thread only
    return running;
}

engine::Vec3& PlayCameraShakeEnhance::originEuler() {
    static engine::Vec3 origin{0.0f};
    return origin;
}

bool PlayCameraShakeEnhance::CheckDataComplete() const {
    if (data) return true;
    engine::Log::Error("Can't find Custom CameraShakeUnion Data!");
    return false;
}

void PlayCameraShakeEnhance::Trigger(engine::GameObject*) {
    if (!CheckDataComplete()) return;
    // Entered again without an end in between (a stop, then play): the old
    // shake must not stay listed, or the angles would never be restored.
    if (shakeInstance) Release();
    engine::Camera* camera = CameraRig::GetMainCamera();
    if (!camera) return;
    // Has to run before the push below: an empty list is the sign that the camera is still
    // unshaken. A second, overlapping shake must not record angles the first has already turned.
    if (shakeEffects().empty()) originEuler() = camera->transform()->eulerAngles();
    shakeInstance = std::make_shared<ShakeEffect>(data->eulerAmplitude, data->frequency, data->attenuationCurve,
                                                  Duration(), engine::Time::time());
    shakeEffects().push_back(shakeInstance);
}

// Adds only the change since the last update, so overlapping shakes sum up instead of overwriting
// each other. If the shake's value on one axis is 2 at the first update and 5 at the second, the
// camera is turned by 2 and then by 3, which makes 5 in all.
void PlayCameraShakeEnhance::UpdateTime(engine::GameObject*, float runningTime, float) {
    if (!data || !shakeInstance) return;
    // A LastTime of 0 stands for "nothing applied yet", so the value at time 0 is not subtracted
    // from the first step.
    const engine::Vec3 previous =
        shakeInstance->LastTime != 0.0f ? shakeInstance->GetShakeValue(shakeInstance->LastTime) : engine::Vec3(0.0f);
    const engine::Vec3 delta = shakeInstance->GetShakeValue(runningTime) - previous;
    shakeInstance->LastTime = runningTime;
    if (engine::Camera* camera = CameraRig::GetMainCamera()) {
        engine::Transform* t = camera->transform();
        t->SetEulerAngles(t->eulerAngles() + delta);
    }
}

// Needs a running shake, because shakeInstance is dereferenced below; the callers test it first.
void PlayCameraShakeEnhance::Release() {
    auto& running = shakeEffects();
    // Compares pointers, so it finds this node's own shake even if another has the same settings.
    const auto it = std::find(running.begin(), running.end(), shakeInstance);
    const bool listed = it != running.end();
    if (listed) running.erase(it);
    engine::Camera* camera = CameraRig::GetMainCamera();
    if (camera) {
        engine::Transform* t = camera->transform();
        // Takes off this shake's share alone, leaving the turn of those still running. When it was
        // the last one, the recorded origin then replaces the result, so rounding from the many
        // small additions does not stay in the camera's angles.
        t->SetEulerAngles(t->eulerAngles() - shakeInstance->GetLastShakeValue());
        // Only the end that takes the last shake out restores the angles: an
        // end with nothing running must not put back an old origin.
        if (listed && running.empty()) t->SetEulerAngles(originEuler());
    }
    // Cleared so that an end followed by a destroy does not subtract the shake twice.
    shakeInstance.reset();
}

void PlayCameraShakeEnhance::End(engine::GameObject*) {
    if (!data) return;
    if (shakeInstance) Release();
}

// The list is static and outlives the node; an entry left behind would keep it from ever becoming
// empty, and the origin would be neither restored nor recorded afresh.
void PlayCameraShakeEnhance::OnDestroy() {
    if (shakeInstance) Release();
}

std::string PlayCameraShakeEnhance::MarshalUnion(const CameraShakeUnion* asset) {
    return asset ? Helper::GetAssetPath(asset).value_or("") : std::string();
}

std::shared_ptr<CameraShakeUnion> PlayCameraShakeEnhance::UnmarshalUnion(const std::string& path) {
    return LoadStored<CameraShakeUnion>(path, "CameraShakeEnhance", "shakeUnionPath");
}

void PlayCameraShakeEnhance::Marshal(Attrs& attrs) {
    // Only logs: a node with a kept path reports the missing data here and still writes that path
    // below.
    CheckDataComplete();
    const std::string path = data ? MarshalUnion(data.get()) : keptPath;
    if (path.empty()) engine::Log::Error("空的CameraShakeUnion !!!");
    attrs.SetStr("shakeUnionPath", path);
}

void PlayCameraShakeEnhance::Unmarshal(Attrs& attrs) {
    const std::string path = attrs.GetStrDef("shakeUnionPath", "");
    data = UnmarshalUnion(path);
    // Cleared once the asset loads, so an old path cannot be written in place of the asset's own.
    keptPath = data ? std::string() : path;
}

// ---- PlayCameraAnim

bool PlayCameraAnim::CheckDataComplete() const {
    if (animData) return true;
    engine::Log::Error("Can't find Custom CameraAnim Data!");
    return false;
}

void PlayCameraAnim::Marshal(Attrs& attrs) {
    CheckDataComplete();
    attrs.SetStr("animDataPath", StoredPath(animData.get(), keptPath));
    attrs.SetFloat("blendInTime", blendtime);
}

void PlayCameraAnim::Unmarshal(Attrs& attrs) {
    const std::string path = attrs.GetStrDef("animDataPath", "");
    animData = LoadStored<CameraAnim::CameraAnimData>(path, "CameraAnim", "animDataPath");
    keptPath = animData ? std::string() : path;
    // An asset whose length is not known keeps the authored duration.
    if (animData && animData->duration > 0.0f) {
        // Both durations are set, so the asset's length replaces the authored one as the original
        // too.
        SetDuration(animData->duration);
        detail.originalDuration = animData->duration;
    }
    blendtime = attrs.GetFloat("blendInTime");
}

// ---- PlayCameraTwist

engine::Camera* PlayCameraTwist::getMainCamera() {
    // Looks the camera up again whenever the reference is empty, so a failed lookup is retried at
    // the next call.
    if (!mainCamera) mainCamera = engine::Camera::main();
    return mainCamera.Get();
}

// Called for its side effect of filling the camera cache; the image is not changed here.
void PlayCameraTwist::UpdateTime(engine::GameObject*, float, float) { getMainCamera(); }

namespace {
template <class T>
void Empty(engine::Ref<T>& slot) {
    // The slot is reset even when its component is already gone, and a second end finds nothing to
    // destroy.
    if (T* com = slot.Get()) engine::Object::Destroy(com);
    slot.Reset();
}
}  // namespace

// Clears all four slots whatever effectType says, so a type changed while the window is open
// leaves no component behind.
void PlayCameraTwist::End(engine::GameObject*) {
    Empty(twistCom);
    Empty(fuzzyCom);
    Empty(twist2Com);
    Empty(grayCom);
}

void PlayCameraTwist::Stop(engine::GameObject* actor) { End(actor); }

// The enum's number is what gets stored, so renumbering EffectType would change the meaning of
// saved effects.
void PlayCameraTwist::Marshal(Attrs& attrs) { attrs.SetInt("effectType", static_cast<std::int32_t>(effectType)); }

void PlayCameraTwist::Unmarshal(Attrs& attrs) { effectType = static_cast<EffectType>(attrs.GetIntDef("effectType", 1)); }

}  // namespace Effector
