#include "engine/ui/graphics/Text.h"

namespace engine {

void Text::SetTextU16(std::u16string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetVerticesDirty();
    SetLayoutDirty();
}

}  // namespace engine
