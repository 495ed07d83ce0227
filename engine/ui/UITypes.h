#pragma once
// Names the UI components for code that names types in text
// (AddComponent("Text"), GetComponent("ScrollRect")). Safe to call more
// than once; the component registry calls it on first use.

namespace engine {

void RegisterUITypes();

}  // namespace engine
