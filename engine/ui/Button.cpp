/*
 * Fires a button's click event and registers the text, image and button components by name.
 */
#include "engine/ui/Button.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/ui/Text.h"

namespace engine {

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void RegisterUITypes() {
    static std::once_flag once;
    // Repeated or concurrent calls still register the names once.
    std::call_once(once, [] {
        ComponentTypes::Register<Text>("Text");
        ComponentTypes::Register<Image>("Image");
        ComponentTypes::Register<Button>("Button");
    });
}

}  // namespace engine
