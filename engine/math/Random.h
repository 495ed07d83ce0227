#pragma once
// The engine's shared random source (main thread). Seedable for repeatable
// runs; tests can script the values it returns.

#include <cstdint>
#include <vector>

namespace engine {

class Random {
public:
    // Restarts the sequence from a seed: the same seed gives the same draws.
    static void InitState(int seed);
    // Uniform float in [0, 1], both ends included.
    static float value();
    // Uniform float in [a, b], both ends included (a > b is fine: the range
    // runs downwards).
    static float Range(float a, float b);
    // Uniform int in [a, b): b is excluded. Returns a when b <= a.
    static int Range(int a, int b);

    // Test hook: the next draws take these unit values (each in [0, 1]) in
    // order instead of the generator. value() returns u, Range(float a, b)
    // a + (b - a) * u, Range(int a, b) a + floor(u * (b - a)) capped at b - 1.
    // When the script runs out, the seeded generator takes over again.
    static void Script(std::vector<float> unitValues);
    static void ClearScript();
    static std::size_t ScriptRemaining();

private:
    static std::uint32_t NextBits();
};

}  // namespace engine
