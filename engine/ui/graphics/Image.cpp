/*
 * Setters that mark the image dirty only when a stored value changes.
 */
#include "engine/ui/graphics/Image.h"

#include <algorithm>

namespace engine {

void Image::SetSprite(SpritePtr sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetFillAmount(float value) {
    // Clamped before comparing, so 1.5 on a full image marks nothing.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == fillAmount_) return;
    fillAmount_ = value;
    SetVerticesDirty();
}

}  // namespace engine
