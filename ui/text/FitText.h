#pragma once
// Sizes a chat bubble (its own UI object) and the chat item "Item_Chat01"
// to the text inside the bubble: at start, and after the frame's updates
// whenever the text differs from the one it started with. A missing text,
// item or rect is skipped. Placed by scenes; driven by the engine.

#include <string>

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

class FitText : public engine::GameBehaviour {
public:
    void Start() override;
    void LateUpdate() override;

    engine::Ref<engine::Text> t;        // The text on the object or below it.
    std::u16string str;                 // Its text when the component started.
    float maxw = 580.0f;                // Largest bubble width.
    engine::Ref<engine::GameObject> qq;  // The chat item "Item_Chat01".

private:
    void Fit();
};
