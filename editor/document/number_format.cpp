// SPDX-License-Identifier: MIT
#include "editor/document/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvia {

std::string formatNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        return "0";

    // Shortest round-trip digits in the form d[.ddd]e±x; the layout is rebuilt from the digits
    // and the exponent. Writing goes to a fixed buffer: this runs for every number of a file.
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

    char out[48];
    int length = 0;
    const auto put = [&](const char* text, int count) {
        std::memcpy(out + length, text, static_cast<std::size_t>(count));
        length += count;
    };
    const auto zeros = [&](int count) {
        std::memset(out + length, '0', static_cast<std::size_t>(count));
        length += count;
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
        const auto tail = std::to_chars(out + length, out + sizeof out, n - 1 < 0 ? 1 - n : n - 1);
        length = static_cast<int>(tail.ptr - out);
    }
    return std::string(out, static_cast<std::size_t>(length));
}

} // namespace quorvia
