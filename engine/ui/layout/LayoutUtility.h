#pragma once
// The sizes a rect's layout elements ask for, combined: of the enabled
// elements on the object with an opinion (a value >= 0), the highest
// priority wins and equal priorities give the largest value. Without any
// opinion a size is 0. The preferred size is never below the minimum.

namespace engine {

class RectTransform;

// A rect's three sizes along one axis.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

class LayoutUtility {
public:
    // All three at once, as the three calls below give them, in one walk over
    // the elements: a layout group asks this of every child on every rebuild.
    static LayoutSizes GetSizes(const RectTransform* rect, int axis);
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
};

}  // namespace engine
