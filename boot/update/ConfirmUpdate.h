#pragma once
// The confirmation panel's component: a message and yes/no buttons. Each
// button runs its action when one is set and then hides the panel.

#include <functional>

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

namespace ResUpdater {

class ConfirmUpdate : public engine::GameBehaviour {
public:
    std::function<void()> ConfirmAction;  // Run by the yes button, when set.
    std::function<void()> CancelAction;   // Run by the no button, when set.
    engine::Ref<engine::Text> text;       // The message.

    void OnYse();
    void OnNo();
};

}  // namespace ResUpdater
