/*
 * Measures a text at a fixed wrap width and derives the sizes of its background and of a container
 * from it. The two operations are separate: one resizes the text and background, the other only
 * sets the container's preferred height. Both compare the text's preferred width with DefaultWidth
 * to tell a short text from a wrapped one.
 */
#include "ui/text/TextBgSizeFitter.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutElement.h"

using namespace engine;

namespace {

Text& TextOf(const Ref<Text>& text, const char* op) {
    if (!text || !text->rectTransform())
        throw std::runtime_error(std::string("TextBgSizeFitter.") + op + ": TargetText is not set");
    return *text;
}

}  // namespace

void TextBgSizeFitter::SizeFitter() {
    Text& text = TextOf(TargetText, "SizeFitter");
    RectTransform* bg = RectTransform::Of(TextBg.Get());
    if (!bg) throw std::runtime_error("TextBgSizeFitter.SizeFitter: TextBg is not set or is not a UI object");
    RectTransform* rect = text.rectTransform();
    // The wrap width has to be in place before the height is measured, since the height depends on
    // where lines break.
    rect->SetSizeDelta({DefaultWidth, 0.0f});
    const float preferredHeight = text.preferredHeight();
    const float h = preferredHeight > MAX_HEIGT ? MAX_HEIGT : preferredHeight;
    const float preferredWidth = text.preferredWidth();
    float w = 0.0f;
    if (preferredWidth > DefaultWidth) {
        bg->SetSizeDelta({DefaultWidth + PaddingLeftAndRight, h + PaddingTopAndBottom});
        w = DefaultWidth;
    } else {
        bg->SetSizeDelta({preferredWidth + PaddingLeftAndRight, h + PaddingTopAndBottom});
        w = preferredWidth;
    }
    // The text keeps its full height even when the background was capped at MAX_HEIGT. The height
    // is measured before the new width is applied.
    rect->SetSizeDelta({w, text.preferredHeight()});
}

void TextBgSizeFitter::ContainerSizeFitter() {
    Text& text = TextOf(TargetText, "ContainerSizeFitter");
    LayoutElement* element = Container ? Container->GetComponent<LayoutElement>() : nullptr;
    if (!element)
        throw std::runtime_error("TextBgSizeFitter.ContainerSizeFitter: Container is not set or has no LayoutElement");
    if (text.preferredWidth() <= DefaultWidth) {
        element->SetPreferredHeight(DefaultHeightForContainer);
    } else {
        // Space is added once, not per part: Space 10 with parts of 40 and 25 gives 75.
        float height = Space;
        for (const auto& part : RectsInContainer.items)
            if (part) height += part->rect().height;
        element->SetPreferredHeight(height);
    }
    ContainerHeight = element->preferredHeight();
}
