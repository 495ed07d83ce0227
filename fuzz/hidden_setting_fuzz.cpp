// The hidden-setting cull distances: any text, quality and field choice
// either gives three integers that read back from the same line, or none.

#include <sstream>

#include "fuzz/FuzzInput.h"
#include "presentation/scenesetup/SceneSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    fuzz::FuzzInput in(data, size);
    const int quality = in.IntInRange<int>(0, 4);
    const bool useAndroid = in.Bool();
    const std::string text(reinterpret_cast<const char*>(data) + (size - in.remaining()), in.remaining());
    std::istringstream stream(text);
    const auto d = LayerDistanceCameraTest::ReadDistances(stream, quality, useAndroid);
    if (quality < 1 || quality > 3) fuzz::Require(!d);
    if (d) fuzz::Require(d->size() == 3);
    std::istringstream again(text);
    fuzz::Require(LayerDistanceCameraTest::ReadDistances(again, quality, useAndroid) == d);
    return 0;
}
