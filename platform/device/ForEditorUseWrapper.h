#pragma once
// Loads an asset by its project path inside the engine's editor. The
// running game has no project assets, so it gives nothing.

#include <string>

#include "engine/scene/Object.h"

class ForEditorUseWrapper {
public:
    static engine::Object* LoadAssetAtPath(const std::string&) { return nullptr; }
};
