/*
 * Turns each wait instruction into a coroutine over one awaitable.
 */
#include "engine/tasks/WaitInstruction.h"

namespace engine {

Task WaitForSeconds::Wait() const {
    // Runs at the first step, so the instruction must live until then.
    Seconds wait{seconds};
    co_await wait;
}

Task WaitForEndOfFrame::Wait() const {
    EndOfFrame wait;
    co_await wait;
}

}  // namespace engine
