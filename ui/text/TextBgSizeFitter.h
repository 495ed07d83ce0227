#pragma once
// Sizes a text, its background and a container to the text: the text
// wraps at DefaultWidth, the background takes the text's width (at most
// DefaultWidth) and height (at most MAX_HEIGT) plus padding, and the
// container's layout element gets a height for one line or for its parts.
// Scripts set the fields and call the two operations; a missing text,
// background or container layout element is an error that names it, raised
// before anything changes.

#include "engine/lua/Containers.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Text.h"

class TextBgSizeFitter : public engine::GameBehaviour {
public:
    void SizeFitter();
    void ContainerSizeFitter();

    float DefaultWidth = 0.0f;                   // Wrap width, and the largest width used.
    float PaddingLeftAndRight = 0.0f;            // Added to the background's width.
    float PaddingTopAndBottom = 0.0f;            // Added to the background's height.
    engine::Ref<engine::Transform> TextBg;       // The background (a UI object).
    engine::Ref<engine::Text> TargetText;        // The text being fitted.
    float DefaultHeightForContainer = 0.0f;      // Container height for a one-width text.
    engine::Ref<engine::Transform> Container;    // The container; carries a layout element.
    float ContainerHeight = 0.0f;                // The container's preferred height, read back.
    engine::lua::List<engine::Ref<engine::RectTransform>> RectsInContainer;  // Parts of the container's height.
    float Space = 0.0f;                          // Extra height added to the parts.
    float MAX_HEIGT = 100.0f;                    // Largest height of the background's text area.
};
