#include "core/device/MemoryHolder.h"

namespace Utils {

void MemoryHolder::CreateIntArray(int length) {
    // Give the old block back before asking for the new one, so the peak is
    // never both blocks at once.
    std::vector<int>().swap(arr);
    if (length > 0) arr.assign(static_cast<std::size_t>(length), 0);
}

}  // namespace Utils
