/*
 * Turns an object tree into indented text with a depth-first walk that appends to a single string,
 * so a parent's line comes before those of its children.
 */
#include "engine/ui/HierarchyDump.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/text/NumberText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Text.h"

namespace engine {

namespace {

std::string Num(float v) {
    return FixedText(v, 2);
}

// Works byte by byte. Multi-byte UTF-8 sequences pass through unchanged, because their bytes all
// lie above the ASCII characters handled here.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void Dump(const GameObject* go, int depth, std::string& out) {
    // Two spaces per level, so depth 3 starts with six.
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += std::to_string(go->transform()->GetSiblingIndex());
    out += ": ";
    out += go->name();
    if (!go->activeSelf()) out += " (inactive)";
    // An object with a plain transform gets no pos and size part.
    if (const RectTransform* rt = RectTransform::Of(go->transform())) {
        const Vec2& p = rt->anchoredPosition();
        RectTransform::Rect r = rt->rect();
        out += " pos=(" + Num(p.x) + ", " + Num(p.y) + ") size=(" + Num(r.width) + ", " + Num(r.height) + ")";
    }
    if (const Text* text = go->GetComponent<Text>()) out += " text=\"" + Escaped(text->text()) + "\"";
    out += '\n';
    for (Transform* child : go->transform()->children())
        Dump(child->gameObject(), depth + 1, out);
}

}  // namespace

std::string DumpHierarchy(const GameObject* root) {
    std::string out;
    // A null root gives an empty string.
    if (root) Dump(root, 0, out);
    return out;
}

}  // namespace engine
