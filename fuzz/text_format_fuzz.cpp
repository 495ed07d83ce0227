// Format texts that scripts hand to String.Format. The first byte picks how
// many values follow (0 to 7) and the next bytes their kinds; the rest is
// the format text. Checks: the formatter either returns a result within its
// output limit or refuses with its own error, never anything else.

#include <limits>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "scriptapi/outside/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 128 * 1024) return 0;
    fuzz::FuzzInput in(data, size);
    const int count = in.Byte() % 8;
    std::vector<scriptapi::FormatArg> args(static_cast<std::size_t>(count));
    for (auto& arg : args) {
        const std::uint8_t kind = in.Byte();
        arg.kind = static_cast<scriptapi::FormatArg::Kind>(kind % 4);
        arg.boolean = (kind & 4) != 0;
        const double numbers[] = {0.0, -1.0, 0.5, 2.5, 1e20, -1e308, 1.0 / 3, 255, 1e-300, -0.0};
        arg.number = numbers[(kind >> 3) % 10];
        if (kind & 0x80) arg.number = std::numeric_limits<double>::quiet_NaN();
        arg.text = std::string(kind % 5, 'x');
    }
    const std::string format = in.RemainingText();
    try {
        const std::string out = scriptapi::FormatText(format, args);
        fuzz::Require(out.size() <= scriptapi::kMaxFormatOutput);
    } catch (const scriptapi::FormatError&) {
    }
    return 0;
}
