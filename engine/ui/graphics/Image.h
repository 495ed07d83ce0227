#pragma once
// A UI image showing a sprite. fillAmount is the shown part of a filled
// image, kept in 0 to 1.

#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/graphics/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value);

private:
    SpritePtr sprite_;         // Shown sprite; null shows the plain colour.
    float fillAmount_ = 1.0f;  // 0 to 1.
};

}  // namespace engine
