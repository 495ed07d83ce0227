#pragma once
// A button: raises onClick when clicked while interactable on an active,
// enabled object.

#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Behaviour {
public:
    UIEvent<> onClick;         // Click handlers.
    bool interactable = true;  // Clicks are ignored when false.

    // A click on the button (pointer or test).
    void Click();
};

// Registers "Text", "Image" and "Button" for AddComponent by name.
void RegisterUITypes();

}  // namespace engine
