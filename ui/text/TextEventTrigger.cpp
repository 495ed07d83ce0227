/*
 * Extends the base text's two mesh steps with optional script callbacks. The base runs first, so
 * onPopulateMesh receives vertices that are already generated and its edits come last.
 */
#include "ui/text/TextEventTrigger.h"

#include <exception>

using namespace engine;

void TextEventTrigger::SetVerticesDirty() {
    Text::SetVerticesDirty();
    if (onSetVerticesDirty) onSetVerticesDirty();
}

bool TextEventTrigger::PopulateUIVertex(VertexHelper* toFill, UIVertex& vertex, int i) const {
    if (!toFill) return false;
    try {
        toFill->PopulateUIVertex(vertex, i);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TextEventTrigger::OnPopulateMesh(VertexHelper& vh) {
    Text::OnPopulateMesh(vh);
    if (onPopulateMesh) onPopulateMesh(&vh);
}
