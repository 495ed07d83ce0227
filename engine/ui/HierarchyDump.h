#pragma once
// A text picture of an object tree for golden tests and tools: one line
// per object, children indented by two spaces under their parent, in
// sibling order:
//
//   <sibling index>: <name>[ (inactive)][ pos=(x, y) size=(w, h)][ text="..."]
//
// "(inactive)" marks an object whose own active flag is off; pos is a
// rect's anchoredPosition and size its rect size; text is the text of a
// Text component (quotes, backslashes and line breaks escaped). Numbers are
// fixed with two decimals, independent of the locale, and -0 prints as 0.

#include <string>

namespace engine {

class GameObject;

std::string DumpHierarchy(const GameObject* root);

}  // namespace engine
