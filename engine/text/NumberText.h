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
// 0..15), correctly rounded from the exact binary value.
std::string FixedText(double value, int decimals);

}  // namespace engine
