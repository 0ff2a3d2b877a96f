// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace quorvia::ui {

enum class NumberKind { Decimal, Integer };

// The number a property field's text begins with, as a designer types it: leading spaces, a
// sign, digits with one decimal point and an exponent ("12px" gives 12, "-.5" gives -0.5); for
// an integer, the sign and digits only ("7.9" gives 7). None when the text does not begin with
// a number ("-", "px", "NaN", "Infinity"). Digits too many for a double give ±infinity, for the
// caller to clamp or refuse.
std::optional<double> parseLeadingNumber(std::string_view text, NumberKind kind);

} // namespace quorvia::ui
