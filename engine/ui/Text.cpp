/*
 * Limits an image's fill amount: 1.5 is stored as 1.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace engine
