#pragma once
// A holder of sprites and colours for one object; SetSpriteIndex shows one
// of the sprites in the object's image (the snap pager's tabs use sprite 0
// for a page and sprite 1 for the current one). An index outside its list
// throws std::out_of_range with the index and changes nothing; an object
// without an image throws an error naming it.

#include <cstdint>
#include <string>

#include "engine/lua/Containers.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/graphics/Sprite.h"

class SpriteList : public engine::GameBehaviour {
public:
    SpriteList() = default;
    SpriteList(const SpriteList& other)
        : engine::GameBehaviour(other), Sprites(other.Sprites), Colors(other.Colors) {}

    engine::lua::List<engine::SpritePtr> Sprites;  // Sprites (scene or scripts).
    engine::lua::List<engine::Color> Colors;       // Colours (scene or scripts).

    const engine::SpritePtr& GetSprite(std::int32_t index) const;
    std::int32_t GetCount() const { return Sprites.Count(); }
    void SetSpriteIndex(std::int32_t index);
    engine::Color GetColor(std::int32_t index) const;

private:
    std::string Where() const;
};
