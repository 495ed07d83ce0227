#include "engine/ui/layout/LayoutElement.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

void LayoutElement::Set(float& field, float v) {
    if (field == v) return;
    field = v;
    SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool v) {
    if (ignoreLayout_ == v) return;
    ignoreLayout_ = v;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
    if (layoutPriority_ == v) return;
    layoutPriority_ = v;
    SetDirty();
}

void LayoutElement::SetDirty() {
    // Also when the component itself is being switched off: the layout
    // around it changes then too.
    if (gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
