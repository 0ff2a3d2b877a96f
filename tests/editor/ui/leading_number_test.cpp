// SPDX-License-Identifier: MIT
#include "editor/ui/leading_number.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace quorvia::ui {
namespace {

// Expected decimal result when the exponent or the digit count overflows: the test expects
// infinity, not an empty result.
constexpr double Inf = std::numeric_limits<double>::infinity();

// One table row. The decimal and integer expectations are kept apart because the two kinds read
// the same text differently, as "7.9" gives 7.9 and 7. An empty optional means no number is
// expected.
struct Case {
    std::string name;
    std::string text;
    std::optional<double> decimal;
    std::optional<double> integer;
};

// The digits of a number far too long for a double, and a fraction far too small for one.
std::string manyDigits() {
    // A 1 followed by 4,999 zeros, a value far beyond the largest finite double.
    return "1" + std::string(4999, '0');
}
std::string tinyFraction() {
    // A 1 in the 401st decimal place, smaller than the smallest positive double.
    return "0." + std::string(400, '0') + "1";
}

TEST(LeadingNumber, TakesTheNumberATextBeginsWith) {
    const std::optional<double> none;
    const Case cases[] = {
        {"unit after the digits", "12px", 12, 12},
        {"lone minus", "-", none, none},
        {"negative", "-12", -12, -12},
        {"leading spaces and a fraction", "  7.9", 7.9, 7},
        {"point first", ".5", 0.5, none},
        {"negative point first", "-.5", -0.5, none},
        {"exponent", "2e3", 2000, 2},
        {"exponent without digits", "2e", 2, 2},
        {"overflowing exponent", "1e400", Inf, 1},
        {"negative overflowing exponent", "-1e400", -Inf, -1},
        {"underflowing exponent", "1e-400", 0, 1},
        {"NaN", "NaN", none, none},
        {"Infinity", "Infinity", none, none},
        {"unit only", "px", none, none},
        {"empty", "", none, none},
        {"explicit plus", "+5", 5, 5},
        {"5,000 digits", manyDigits(), Inf, Inf},
        {"400 zeros after the point", tinyFraction(), 0, 0},
    };
    for (const Case& c : cases) {
        // Puts the row's name into any failure message raised inside this iteration.
        SCOPED_TRACE(c.name);
        // Optionals compare equal only when both are empty or both hold equal values, so zero and
        // no number stay distinct.
        EXPECT_EQ(parseLeadingNumber(c.text, NumberKind::Decimal), c.decimal);
        EXPECT_EQ(parseLeadingNumber(c.text, NumberKind::Integer), c.integer);
    }
}

} // namespace
} // namespace quorvia::ui
