#pragma once
// Lists the bundles of the desktop bundle manifest when it starts.

#include <string>
#include <string_view>

#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"

namespace Assets::Script::Test {

class TestManifest : public engine::GameBehaviour {
public:
    void Start() override;

    // "file:///" + the data folder's full path + "../AssetBundles/Windows/Windows",
    // with forward slashes only.
    static std::string ManifestUrl(std::string_view dataPath);

private:
    engine::Task ListBundles();
};

}  // namespace Assets::Script::Test
