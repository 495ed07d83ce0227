// The saved-object binary format of the file helpers: a decode either fails
// with BinaryObjectError or gives a value that encodes back to bytes which
// decode to the same value.

#include "core/files/ScriptValue.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    Utils::ScriptValue value;
    try {
        value = Utils::BinaryObject::Decode(data, size);
    } catch (const Utils::BinaryObjectError&) {
        return 0;
    }
    std::vector<std::uint8_t> again;
    try {
        again = Utils::BinaryObject::Encode(value);
    } catch (const Utils::BinaryObjectError&) {
        fuzz::Require(false);  // whatever was read can be written
    }
    const Utils::ScriptValue back = Utils::BinaryObject::Decode(again);
    // NaN never equals itself; compare the encodings instead.
    fuzz::Require(Utils::BinaryObject::Encode(back) == again);
    return 0;
}
