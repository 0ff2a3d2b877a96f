// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvia {

// Length of UTF-8 text in UTF-16 code units: a character outside the Basic Multilingual Plane
// counts twice. Invalid bytes count as one replacement character each.
std::size_t utf16Length(std::string_view utf8);

// The text without leading and trailing white space and line terminators (ASCII and Unicode
// spaces, no-break space, byte-order mark, line and paragraph separators).
std::string trimWhitespace(std::string_view utf8);

bool isValidUtf8(std::string_view bytes);

// The text with every invalid UTF-8 byte replaced by U+FFFD; valid text comes back unchanged
// (checked at SIMD speed first, since documents are large and almost always valid).
std::string toValidUtf8(std::string_view bytes);

} // namespace quorvia
