// SPDX-License-Identifier: MIT
#include "base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvia {

char* writeNumberText(char* out, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    // Whole numbers below 2^53 are most of a document's numbers. Every integer there is a
    // double of its own, so its shortest round-trip digits are its plain digits.
    constexpr double ExactIntegers = 9007199254740992.0; // 2^53
    if (std::fabs(value) < ExactIntegers && std::trunc(value) == value)
        return std::to_chars(out, out + MaxNumberLength, static_cast<std::int64_t>(value)).ptr;

    // Shortest round-trip digits in the form d[.ddd]e±x; the layout is rebuilt from the digits
    // and the exponent.
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific);
    char digits[24];
    int k = 0; // number of significant digits
    const char* p = scientific;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits[k++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    const int n = exponent + 1; // the decimal point sits after n digits

    char* at = out;
    const auto put = [&](const char* text, int count) {
        std::memcpy(at, text, static_cast<std::size_t>(count));
        at += count;
    };
    const auto zeros = [&](int count) {
        std::memset(at, '0', static_cast<std::size_t>(count));
        at += count;
    };
    if (value < 0)
        put("-", 1);
    if (k <= n && n <= 21) {
        put(digits, k);
        zeros(n - k);
    } else if (0 < n && n <= 21) {
        put(digits, n);
        put(".", 1);
        put(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        put("0.", 2);
        zeros(-n);
        put(digits, k);
    } else {
        put(digits, 1);
        if (k > 1) {
            put(".", 1);
            put(digits + 1, k - 1);
        }
        put(n - 1 < 0 ? "e-" : "e+", 2);
        at = std::to_chars(at, out + MaxNumberLength, n - 1 < 0 ? 1 - n : n - 1).ptr;
    }
    return at;
}

std::string formatNumber(double value) {
    char text[MaxNumberLength];
    return std::string(text, writeNumberText(text, value));
}

} // namespace quorvia
