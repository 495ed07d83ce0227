#pragma once
// Key-frame camera animation: an asset holding key frames (the camera's
// offset from a focus object, in the focus object's frame, with a field of
// view and a start time) and a duration; it answers the interpolated key for
// any time. CameraAnimMaker plays one asset on a camera frame by frame.

#include <memory>
#include <vector>

#include "engine/lua/Containers.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

namespace CameraAnim {

// One key frame. Keys are shared records: the asset's list holds them, and
// Evaluate on the last key hands out the stored key itself.
struct AnimKeyInfo {
    engine::Vec3 offsetPos{0.0f};    // Camera position relative to the focus, in its frame.
    engine::Vec3 offsetEuler{0.0f};  // Camera rotation relative to the focus, Euler degrees.
    float fov = 0.0f;                // Vertical field of view, degrees.
    float startTime = 0.0f;          // Seconds from the animation's start.
};
using AnimKeyPtr = std::shared_ptr<AnimKeyInfo>;

class CameraAnimData : public engine::Asset {
public:
    CameraAnimData() : engine::Asset("CameraAnimData") {}

    engine::lua::List<AnimKeyPtr> keyInfos;  // Key frames, ascending startTime after SortSequenceInfo.
    float duration = 0.0f;             // Length in seconds.

    // The key at time t (clamped to 0..duration): between two keys a new
    // interpolated key, on the last key that stored key itself. False (and
    // an all-zero key) before the first key or with no keys.
    bool Evaluate(float t, AnimKeyPtr& keyInfo) const;
    // By ascending start time (the order of equal start times is not fixed).
    void SortSequenceInfo();

    int GetNextId(int id) const;
    static float GetInterp(const AnimKeyInfo& a, const AnimKeyInfo& b, float t);
    static engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t);
    // Per component along the shorter arc.
    static engine::Vec3 LerpAngle(const engine::Vec3& a, const engine::Vec3& b, float t);
};

}  // namespace CameraAnim
