// SPDX-License-Identifier: MIT
#include "base/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace quorvia {
namespace {

// Pairs a double with the exact text expected for it.
struct Case {
    double value;
    const char* text;
};

// Expected texts are what JavaScript's String(number) gives.
TEST(FormatNumber, PrintsNumbersAsJavaScriptDoes) {
    // Negative zero prints as "0", and 0.1 + 0.2 needs all 17 significant digits to read back.
    // Magnitudes below 1e21 print in plain notation, from 1e21 up an exponent with an explicit '+'
    // is used, and below 1e-6 the exponent is written as "e-7" with no padding. 5e-324 is the
    // smallest subnormal.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {120, "120"},
        {-96.5, "-96.5"},
        {0.5, "0.5"},
        {100000, "100000"},
        {1440, "1440"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {89.6, "89.6"},
        {5 * 32 * 0.56, "89.60000000000001"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {1.5e300, "1.5e+300"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.000001, "0.000001"},
        {0.00001234, "0.00001234"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-2.5e-8, "-2.5e-8"},
        {1.23e-18, "1.23e-18"},
        {5e-324, "5e-324"},
        {1234.5678, "1234.5678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.text) << "for " << c.text;
    }
}

// NaN and both infinities come out as the JSON literal null.
TEST(FormatNumber, WritesNullForValuesJsonCannotHold) {
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity()), "null");
}

TEST(FormatNumber, RandomDoublesReadBackUnchanged) {
    // The fixed seed makes failures repeatable. Random 64-bit patterns cast to double reach
    // subnormals and extreme exponents, and skipped NaN or infinity patterns are not counted, so
    // exactly 200000 finite values are checked.
    std::mt19937_64 random(2024);
    int checked = 0;
    while (checked < 200000) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        ++checked;
        const auto text = formatNumber(value);
        double back = 0;
        // from_chars must consume the whole text and give back the identical double.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(back, value) << text;
        // Plain decimals only between the two exponent limits.
        const double magnitude = std::fabs(value);
        // 1e-6 is inclusive and 1e21 exclusive, matching the cases 0.000001 and 1e+21 above.
        const bool plain = magnitude >= 1e-6 && magnitude < 1e21;
        ASSERT_EQ(text.find('e') == std::string::npos, plain) << text;
    }
}

} // namespace
} // namespace quorvia
