#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

namespace engine {

namespace {

// xorshift128: small, fast and plenty for gameplay randomness.
struct State {
    std::uint32_t s[4];
    std::deque<float> script;  // Scripted unit values, consumed first.

    State() {
        std::random_device rd;
        Seed(rd());
    }
    void Seed(std::uint32_t seed) {
        // Spread the seed over the four words (a linear congruential fill);
        // the state must never be all zero.
        s[0] = seed;
        for (int i = 1; i < 4; ++i)
            s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
    std::uint32_t Next() {
        std::uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
        return s[3];
    }
};

State& Global() {
    static State state;
    return state;
}

constexpr double kMaxBits = 4294967295.0;

}  // namespace

void Random::InitState(int seed) {
    Global().Seed(static_cast<std::uint32_t>(seed));
}

namespace {
// Takes the next scripted unit value, if any.
bool PopScripted(float& u) {
    auto& script = Global().script;
    if (script.empty()) return false;
    u = std::clamp(script.front(), 0.0f, 1.0f);
    script.pop_front();
    return true;
}
}  // namespace

std::uint32_t Random::NextBits() {
    return Global().Next();
}

float Random::value() {
    float u;
    if (PopScripted(u)) return u;
    // Computed in double and rounded once, so the largest draw is exactly 1.
    return static_cast<float>(NextBits() / kMaxBits);
}

float Random::Range(float a, float b) {
    const float u = value();
    const float r = a + (b - a) * u;
    // Rounding of a + (b - a) * u must not leave the closed range.
    return a <= b ? std::clamp(r, a, b) : std::clamp(r, b, a);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::int64_t span = static_cast<std::int64_t>(b) - a;
    float u;
    if (PopScripted(u)) {
        const auto k =
            static_cast<std::int64_t>(std::floor(static_cast<double>(u) * static_cast<double>(span)));
        return static_cast<int>(a + std::min(k, span - 1));
    }
    // Multiply-shift maps 32 bits onto [0, span) without a modulo bias worth noting.
    const std::uint64_t offset =
        (static_cast<std::uint64_t>(NextBits()) * static_cast<std::uint64_t>(span)) >> 32;
    return static_cast<int>(a + static_cast<std::int64_t>(offset));
}

void Random::Script(std::vector<float> unitValues) {
    auto& script = Global().script;
    script.assign(unitValues.begin(), unitValues.end());
}

void Random::ClearScript() {
    Global().script.clear();
}

std::size_t Random::ScriptRemaining() {
    return Global().script.size();
}

}  // namespace engine
