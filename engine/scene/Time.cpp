/*
 * Reads and sets the clock of whichever world is current at the moment of the call. Without a
 * world the getters return fixed fallback values and the setters do nothing. The world's frame
 * driver advances the times; this code only picks, converts and checks them.
 */
#include "engine/scene/Time.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
const World::Clock* Clock() {
    World* w = World::Current();
    return w ? &w->clock() : nullptr;
}
}  // namespace

float Time::time() {
    auto* c = Clock();
    if (!c) return 0.0f;
    // Code called in a fixed step sees the fixed clock: with fixedTime 0.04 and time 0.05 this
    // returns 0.04.
    return static_cast<float>(c->inFixedStep ? c->fixedTime : c->time);
}
float Time::deltaTime() {
    auto* c = Clock();
    if (!c) return 0.0f;
    return c->inFixedStep ? c->fixedDeltaTime : c->deltaTime;
}
float Time::unscaledTime() {
    auto* c = Clock();
    return c ? static_cast<float>(c->unscaledTime) : 0.0f;
}
float Time::unscaledDeltaTime() {
    auto* c = Clock();
    return c ? c->unscaledDeltaTime : 0.0f;
}
float Time::fixedTime() {
    auto* c = Clock();
    return c ? static_cast<float>(c->fixedTime) : 0.0f;
}
float Time::fixedDeltaTime() {
    auto* c = Clock();
    return c ? c->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float seconds) {
    World* w = World::Current();
    if (!w) return;
    // The negated test also refuses NaN. Zero is refused because the world's fixed-step loop would
    // then never catch up with the frame time.
    if (!(seconds > 0.0f)) {
        Log::Error("Time.fixedDeltaTime must be positive, got " + std::to_string(seconds));
        return;
    }
    w->clock().fixedDeltaTime = seconds;
}
float Time::timeScale() {
    auto* c = Clock();
    return c ? c->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    World* w = World::Current();
    if (!w) return;
    // Zero passes and halts scaled time; the negated form also refuses NaN.
    if (!(scale >= 0.0f)) {
        Log::Error("Time.timeScale must not be negative, got " + std::to_string(scale));
        return;
    }
    w->clock().timeScale = scale;
}
int Time::frameCount() {
    auto* c = Clock();
    return c ? c->frameCount : 0;
}
float Time::timeSinceLevelLoad() {
    auto* c = Clock();
    return c ? static_cast<float>(c->time - c->levelLoadTime) : 0.0f;
}
double Time::timeSinceLevelLoadAsDouble() {
    auto* c = Clock();
    return c ? c->time - c->levelLoadTime : 0.0;
}
float Time::realtimeSinceStartup() {
    World* w = World::Current();
    return w ? static_cast<float>(w->Realtime()) : 0.0f;
}
void Time::SetRealtimeClock(std::function<double()> clock) {
    // An empty function makes World::Realtime() read 0.
    if (World* w = World::Current()) w->clock().realtime = std::move(clock);
}

}  // namespace engine
