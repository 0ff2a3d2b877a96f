// SPDX-License-Identifier: MIT
#include "editor/ui/leading_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace quorvia::ui {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// For a number too large or too small for a double (digits, an optional point and digits, an
// optional exponent): whether it is too large. Decided by the decimal place of its first
// non-zero digit, the exponent added.
bool beyondDoubleIsHuge(std::string_view number) {
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    // Place of the first significant digit: 1 for units, 2 for tens, 0 for tenths, -1 for
    // hundredths.
    long long place = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point - 1);
    if (exponentAt != std::string_view::npos) {
        std::string_view exponent = number.substr(exponentAt + 1);
        const bool negativeExponent = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
            exponent.remove_prefix(1);
        long long value = 0;
        for (char c : exponent)
            value = std::min(value * 10 + (c - '0'), 1'000'000'000LL);
        place += negativeExponent ? -value : value;
    }
    return place > 0;
}

} // namespace

std::optional<double> parseLeadingNumber(std::string_view text, NumberKind kind) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    const std::size_t start = at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digitsStart = at;
    at = skipDigits(text, at);
    bool anyDigit = at > digitsStart;
    if (kind == NumberKind::Decimal) {
        if (at < text.size() && text[at] == '.') {
            const std::size_t fraction = skipDigits(text, at + 1);
            anyDigit = anyDigit || fraction > at + 1;
            at = fraction;
        }
        // An exponent counts only when digits follow it: "2e" is 2, "2e3" is 2000.
        if (anyDigit && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            std::size_t exponent = at + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;
            const std::size_t end = skipDigits(text, exponent);
            if (end > exponent)
                at = end;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    // from_chars takes no leading '+'.
    const std::size_t numberStart = text[start] == '+' ? start + 1 : start;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + at, value);
    if (error == std::errc::result_out_of_range) {
        const double infinity = std::numeric_limits<double>::infinity();
        const double huge = negative ? -infinity : infinity;
        return beyondDoubleIsHuge(text.substr(digitsStart, at - digitsStart))
                   ? huge
                   : (negative ? -0.0 : 0.0);
    }
    if (error != std::errc() || end != text.data() + at)
        return std::nullopt;
    return value;
}

} // namespace quorvia::ui
