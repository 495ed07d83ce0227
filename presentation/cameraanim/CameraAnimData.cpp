/*
 * Finds the pair of keys around a time and blends them into a new key. Evaluate relies on the list
 * being in ascending start time, so SortSequenceInfo has to run after keys are added out of order.
 */
#include "presentation/cameraanim/CameraAnimData.h"

#include <algorithm>

namespace CameraAnim {

int CameraAnimData::GetNextId(int id) const {
    // Returning the same id means there is no next key.
    return id + 1 < keyInfos.Count() ? id + 1 : id;
}

float CameraAnimData::GetInterp(const AnimKeyInfo& a, const AnimKeyInfo& b, float t) {
    // The lower bound avoids dividing by zero when two keys start together. Keys at 2 and 4 with t
    // = 2.5 give 0.25.
    return (t - a.startTime) / std::max(0.00001f, b.startTime - a.startTime);
}

engine::Vec3 CameraAnimData::Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return engine::Lerp(a, b, engine::Clamp01(t));
}

engine::Vec3 CameraAnimData::LerpAngle(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return engine::Vec3(engine::LerpAngle(a.x, b.x, t), engine::LerpAngle(a.y, b.y, t),
                        engine::LerpAngle(a.z, b.z, t));
}

bool CameraAnimData::Evaluate(float t, AnimKeyPtr& keyInfo) const {
    keyInfo = std::make_shared<AnimKeyInfo>();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    t = std::clamp(t, 0.0f, std::max(0.0f, duration));
    const std::vector<AnimKeyPtr>& keys = keyInfos.items;
    const int n = static_cast<int>(keys.size());
    for (int i = 0; i < n; ++i) {
        const AnimKeyPtr& key = keys[i];
        if (!key || t < key->startTime) continue;
        // A missing key after this one (a hole left by a script) ends the list here.
        const AnimKeyInfo* next = GetNextId(i) != i ? keys[GetNextId(i)].get() : nullptr;
        // Of keys with equal start times the later one wins, since t has already reached it.
        if (next && t >= next->startTime) continue;
        if (!next) {
            keyInfo = key;  // the stored key itself: the camera holds it to the end
            return true;
        }
        const float u = GetInterp(*key, *next, t);
        keyInfo->offsetPos = Lerp(key->offsetPos, next->offsetPos, u);
        keyInfo->offsetEuler = LerpAngle(key->offsetEuler, next->offsetEuler, u);
        keyInfo->fov = engine::Lerp(key->fov, next->fov, engine::Clamp01(u));
        return true;
    }
    return false;
}

void CameraAnimData::SortSequenceInfo() {
    std::sort(keyInfos.items.begin(), keyInfos.items.end(), [](const AnimKeyPtr& a, const AnimKeyPtr& b) {
        // Missing keys sort as if they started at 0.
        const float ta = a ? a->startTime : 0.0f, tb = b ? b->startTime : 0.0f;
        return ta < tb;
    });
}

}  // namespace CameraAnim
