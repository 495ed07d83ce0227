#pragma once
// A data-only component of the 2D character-animation benchmark scene:
// scripts read and write its settings; its operations do nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameBehaviour.h"

class Benchmark : public engine::GameBehaviour {
public:
    std::int32_t NUM_MODELS = 1;                               // Kept for the scene; no code reads it.
    float scale = 1;                                           // Kept for the scene; no code reads it.
    std::shared_ptr<engine::TextAsset> mocFile;                // Kept for the scene; no code reads it.
    std::shared_ptr<std::vector<engine::Texture2D*>> texture;  // Kept for the scene; none until set.
    std::shared_ptr<engine::TextAsset> mtnFile;                // Kept for the scene; no code reads it.
    std::shared_ptr<std::vector<std::shared_ptr<engine::TextAsset>>>
        mtnFiles;  // Kept for the scene; none until set.

    void DoRefresh(std::int32_t) {}
    void SetPartVisible() {}
};
