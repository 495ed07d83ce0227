#pragma once
// The operator name: the platform's channel id and media id joined by "_".

#include <string>

namespace ResUpdater {

class PlatformInfomation {
public:
    // channel id + "_" + media id, from the facade on "/Platform" (logged);
    // "" without a facade.
    static std::string GetOperatorName();
};

}  // namespace ResUpdater
