#pragma once
// F7 loads a sample town's grid world through the grid loader.

#include <memory>

#include "engine/scene/GameBehaviour.h"
#include "grid/files/GridLoader.h"

class TestGridScript : public engine::GameBehaviour {
public:
    static constexpr const char* kCompleteLine = "OOOOOOOOOOOOONNNNNNNNNNNNNNN";
    static constexpr const char* kTownScene = "town01";  // The town whose block file is loaded.

    void Update() override;

    // The sample load record.
    static Brisel::GridLoaderArg SampleArg();
    void LoadData();
    void OnComplete(const std::shared_ptr<Brisel::GridApi>& gridApi);
};
