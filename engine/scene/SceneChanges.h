#pragma once
// One counter that moves with every scene change a mirror of the scene must
// follow: a transform going stale (moved, rotated, scaled or reparented, or
// an ancestor of it), an object's active state in the hierarchy or layer, a
// behaviour switched on or off, a collider's shape or settings. A mirror that
// recorded the count when it last caught up knows, when the count is the
// same, that nothing it follows has changed. Main thread only, like the scene.

#include <cstdint>

namespace engine {

class SceneChanges {
public:
    static std::uint64_t Count() { return count_; }
    static void Note() { ++count_; }

private:
    static inline std::uint64_t count_ = 1;  // Changes so far; never 0.
};

}  // namespace engine
