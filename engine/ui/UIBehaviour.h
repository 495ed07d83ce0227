#pragma once
// The base of UI components: a game behaviour that knows whether it takes
// part in the UI (active in the hierarchy and enabled). UI widgets, event
// forwarders and pointer-driven helpers derive from it.

#include "engine/scene/GameBehaviour.h"

namespace engine {

class RectTransform;

class UIBehaviour : public GameBehaviour {
public:
    // True while the object is active in the hierarchy and this component enabled.
    bool IsActive() const { return isActiveAndEnabled(); }
    // The object's rect; null when its transform is a plain one.
    RectTransform* rectTransform() const;

protected:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour&) = default;
};

}  // namespace engine
