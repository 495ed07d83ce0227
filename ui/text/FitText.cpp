/*
 * Start looks up the chat item and the text and fits both rects once; LateUpdate refits by
 * comparing strings.
 */
#include "ui/text/FitText.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void FitText::Start() {
    qq = GameObject::Find("Item_Chat01");
    t = GetComponentInChildren<Text>();
    if (t) str = t->textU16();
    Fit();
}

void FitText::LateUpdate() {
    if (t && t->textU16() != str) Fit();
}

void FitText::Fit() {
    if (!t) return;
    // Only the width is capped: with maxw 580 a preferred width of 200 gives 230, and one of 600
    // gives 580.
    if (RectTransform* bubble = RectTransform::Of(transform()))
        bubble->SetSizeDelta({std::min(maxw, t->preferredWidth() + 30.0f), t->preferredHeight() + 10.0f});
    if (RectTransform* item = qq ? RectTransform::Of(qq->transform()) : nullptr)
        item->SetSizeDelta({690.0f, t->preferredHeight() + 20.0f});
}
