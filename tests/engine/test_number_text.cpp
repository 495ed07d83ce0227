// Fixed-point texts: nearest on the exact binary value, exact ties away from
// zero, no "-0", and the trimmed "0.###" form beside it.

#include "engine/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* fixed;    // FixedText
    const char* trimmed;  // TrimmedFixedText
};

TEST(NumberText, FixedFormsRoundExactTiesAwayFromZero) {
    const FixedCase cases[] = {
        {0.125, 2, "0.13", "0.13"},       // exact tie: up, not to even
        {-0.125, 2, "-0.13", "-0.13"},    // and away from zero below it
        {0.0625, 3, "0.063", "0.063"},
        {2.5, 0, "3", "3"},
        {-2.5, 0, "-3", "-3"},
        {0.5, 0, "1", "1"},
        {9.995, 2, "9.99", "9.99"},       // 9.99499... in binary: no tie
        {2.675, 2, "2.67", "2.67"},       // 2.67499...
        {9.875, 2, "9.88", "9.88"},
        {99.5, 0, "100", "100"},          // the carry adds a digit
        {0.9995, 3, "1.000", "1"},        // 0.99950000000000005... rounds up anyway
        {0.12345, 3, "0.123", "0.123"},
        {2.0, 3, "2.000", "2"},
        {-0.5, 3, "-0.500", "-0.5"},
        {-0.0004, 3, "0.000", "0"},       // rounds to zero: no sign
        {-0.0, 2, "0.00", "0"},
        {0.0, 0, "0", "0"},
        {1e21, 2, "1000000000000000000000.00", "1000000000000000000000"},
        {0.1, 20, "0.10000000000000000555", "0.10000000000000000555"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::FixedText(c.value, c.decimals), c.fixed) << c.value << " at " << c.decimals;
        EXPECT_EQ(engine::TrimmedFixedText(c.value, c.decimals), c.trimmed) << c.value << " at " << c.decimals;
    }
}

TEST(NumberText, SpecialValuesAndClampedPlaces) {
    EXPECT_EQ(engine::FixedText(std::nan(""), 2), "NaN");
    EXPECT_EQ(engine::TrimmedFixedText(std::numeric_limits<double>::infinity(), 3), "Infinity");
    EXPECT_EQ(engine::FixedText(-std::numeric_limits<double>::infinity(), 3), "-Infinity");
    EXPECT_EQ(engine::FixedText(1.5, -4), "2");
    EXPECT_EQ(engine::FixedText(0.25, 500).size(), std::string("0.").size() + 99);
}

}  // namespace
