#pragma once
// Toggle visuals that follow the on/off state; the scene binds their
// SetToggleState to the toggle's value change.
// ToggleHelper: object lists, an image's sprite and a label's colours.
// ToggleState: a "Static_Normal" child and the sprite of an "ImageTalent"
// child, taken from the SpriteList on it (entry 0 off, entry 1 on).

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"
#include "ui/pagers/SpriteList.h"

class ToggleHelper : public engine::GameBehaviour {
public:
    void Awake() override { Toggle = GetComponent<engine::Toggle>(); }
    void SetToggleState();

    engine::Ref<engine::Image> Image;                    // Follows the state with its sprite; may be empty.
    engine::SpritePtr OnSprite;                          // Shown while on; may be empty.
    engine::SpritePtr OffSprite;                         // Shown while off; may be empty.
    std::vector<engine::Ref<engine::GameObject>> ShowList;  // Active exactly while on.
    std::vector<engine::Ref<engine::GameObject>> HideList;  // Active exactly while off.
    engine::Ref<engine::Text> Text;                      // Label whose colours follow; may be empty.
    bool ChangeTextColor = false;                        // Switch the label's colour.
    engine::Color OnTextColor = engine::Color::white();  // Label colour while on.
    engine::Color OffTextColor = engine::Color::white(); // Label colour while off.
    bool ChangeOutlineColor = false;                     // Switch the label's outline colour.
    engine::Color OnOutlineColor = engine::Color::black();   // Outline colour while on.
    engine::Color OffOutlineColor = engine::Color::black();  // Outline colour while off.
    bool ChangeShadowColor = false;                      // Switch the label's shadow colour.
    engine::Color OnShadowColor = engine::Color::black();    // Shadow colour while on.
    engine::Color OffShadowColor = engine::Color::black();   // Shadow colour while off.
    engine::Ref<engine::Toggle> Toggle;                  // The toggle on the same object.
};

class ToggleState : public engine::GameBehaviour {
public:
    // Finds the children; a missing piece throws (the frame driver logs it)
    // and leaves the component inert.
    void Start() override;
    void SetToggleState();

    engine::Ref<engine::GameObject> normal;  // The child "Static_Normal".
    engine::Ref<engine::Toggle> current;     // The toggle on the same object.
    engine::Ref<engine::Image> name;         // The image of the child "ImageTalent".
    engine::Ref<SpriteList> sprites;         // The sprite list on "ImageTalent".

private:
    bool ready_ = false;  // Start found every piece.
};
