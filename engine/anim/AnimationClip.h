#pragma once
// An animation clip as data: curves bound to a property of a component on
// an object at a relative path. Setting a curve for a binding that already
// has one replaces it; the order of first binding is kept.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/resources/Asset.h"

namespace engine {

struct ClipCurveBinding {
    std::string path;          // Relative path of the animated object ("" = the root).
    std::string type;          // Component type animated, e.g. "Transform".
    std::string propertyName;  // Animated property, e.g. "localPosition.x".
    AnimationCurve curve;      // The values over the clip's time.
};

class AnimationClip : public Asset {
public:
    explicit AnimationClip(std::string name = {}) : Asset(std::move(name)) {}

    void SetCurve(std::string_view relativePath, std::string_view type, std::string_view propertyName,
                  AnimationCurve curve) {
        for (ClipCurveBinding& b : curves_)
            if (b.path == relativePath && b.type == type && b.propertyName == propertyName) {
                b.curve = std::move(curve);
                return;
            }
        curves_.push_back({std::string(relativePath), std::string(type), std::string(propertyName), std::move(curve)});
    }
    void ClearCurves() { curves_.clear(); }
    const std::vector<ClipCurveBinding>& curves() const { return curves_; }

private:
    std::vector<ClipCurveBinding> curves_;  // Bound curves in order of first binding.
};

}  // namespace engine
