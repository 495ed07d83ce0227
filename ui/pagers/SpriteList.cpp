/*
 * Looks up sprites and colours by index and puts a chosen sprite into the image on the same
 * object. Both lists share one range check, whose error names the object, the index and the list's
 * count.
 */
#include "ui/pagers/SpriteList.h"

#include <stdexcept>

#include "engine/ui/graphics/Image.h"

namespace {

template <class T>
const T& At(const engine::lua::List<T>& list, std::int32_t index, const std::string& where,
            const char* what) {
    // The negative test must come before the cast to size_t below. With two entries, 0 and 1 pass,
    // while -1 and 2 throw.
    if (index < 0 || index >= list.Count())
        throw std::out_of_range(where + "index " + std::to_string(index) + " is out of range of " + what +
                                " (count " + std::to_string(list.Count()) + ")");
    return list.items[static_cast<std::size_t>(index)];
}

}  // namespace

std::string SpriteList::Where() const {
    return "SpriteList '" + name() + "': ";
}

const engine::SpritePtr& SpriteList::GetSprite(std::int32_t index) const {
    return At(Sprites, index, Where(), "Sprites");
}

engine::Color SpriteList::GetColor(std::int32_t index) const {
    return At(Colors, index, Where(), "Colors");
}

void SpriteList::SetSpriteIndex(std::int32_t index) {
    auto* image = GetComponent<engine::Image>();
    if (!image) throw std::runtime_error(Where() + "no Image on the object");
    image->SetSprite(GetSprite(index));
}
