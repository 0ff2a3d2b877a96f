// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace quorvia {

// The program's one number writer, for files, the clipboard and SVG alike: the shortest decimal
// that reads back as the same double, laid out as JavaScript prints numbers (and so as
// JSON.stringify does). Integers carry no fraction ("120"; negative zero prints "0"); plain
// decimals are used while the decimal exponent lies between -7 and 21 exclusive ("0.5",
// "100000", "123456789012345680000"), exponent form outside it ("1e+21", "1.5e-7").
// NaN and the infinities are not JSON numbers and give "null".
std::string formatNumber(double value);

// The longest text formatNumber gives ("-1.2345678901234567e-308" and the like), in bytes.
inline constexpr std::size_t MaxNumberLength = 32;

// The same text written at `out`, which has room for MaxNumberLength bytes; returns its end.
char* writeNumberText(char* out, double value);

} // namespace quorvia
