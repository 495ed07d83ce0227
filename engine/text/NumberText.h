#pragma once
// Numbers as text the way the host's own displays and logs print them,
// independent of the C locale.

#include <string>

namespace engine {

// The default float form: up to seven significant digits, trailing zeros
// dropped, exponent form ("1E-05") only for very small or large values;
// "NaN", "Infinity" and "-Infinity" for the special values.
std::string FloatText(float value);
// The same for doubles, with up to fifteen significant digits.
std::string DoubleText(double value);
// Fixed-point with exactly `decimals` digits after the point (clamped to
// 0..99), rounded to nearest on the exact binary value with exact ties away
// from zero (0.125 gives "0.13" at two places, 2.675, really 2.67499..., gives
// "2.67"); a value that rounds to zero shows no sign.
std::string FixedText(double value, int decimals);
// The "0.###" form: FixedText with at most `maxDecimals` places, trailing
// zeros and a bare point dropped (0.0625 gives "0.063" at three, 2.0 gives "2").
std::string TrimmedFixedText(double value, int maxDecimals);

}  // namespace engine
