#pragma once
// Wait instructions that scripts hand to a component to wait once: a delay
// in scaled seconds or the end of the frame. (A fetch is awaited through
// its own handle, UrlFetch.)

#include "engine/tasks/Task.h"

namespace engine {

class YieldInstruction {
public:
    virtual ~YieldInstruction() = default;
    // A task that returns when the wait is over.
    virtual Task Wait() const = 0;
};

class WaitForSeconds : public YieldInstruction {
public:
    explicit WaitForSeconds(float s) : seconds(s) {}
    Task Wait() const override;
    float seconds;  // Scaled seconds to wait.
};

class WaitForEndOfFrame : public YieldInstruction {
public:
    Task Wait() const override;
};

}  // namespace engine
