#pragma once
// Holds one block of memory on behalf of the scripts (to test how the game
// behaves with less memory free).

#include <vector>

namespace Utils {

class MemoryHolder {
public:
    static inline std::vector<int> arr;  // the held block; empty when none

    // Releases the held block, then holds a new zero-filled one of `length`
    // ints when length is positive.
    static void CreateIntArray(int length);
};

}  // namespace Utils
