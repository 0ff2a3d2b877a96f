// SPDX-License-Identifier: MIT
#include "base/text.h"

#include <cstdint>
#include <simdjson.h>

namespace quorvia {
namespace {

// length is always at least 1, so the loops that add it always advance.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// Decodes one UTF-8 sequence; malformed input yields U+FFFD over one byte.
Decoded decodeAt(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned, so the masks below work whatever the signedness of char.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i);
    const auto invalid = Decoded{0xFFFD, 1};
    if (lead < 0x80)
        return {lead, 1};
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the count of continuation bytes. minimum rejects overlong
    // forms: C0 80 decodes to 0, below 0x80, and is invalid.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return invalid;
    }
    // The last continuation byte must be a valid index. With size 3, a three-byte lead at i = 1
    // gives 3 >= 3, so it is invalid.
    if (i + extra >= s.size())
        return invalid;
    for (std::size_t k = 1; k <= extra; ++k) {
        const std::uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return invalid;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Values above U+10FFFF and surrogates are rejected: ED A0 80 decodes to 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    return {cp, extra + 1};
}

bool isJsWhitespace(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace

// Code points above 0xFFFF take a surrogate pair. "a" followed by a four-byte emoji gives 1 + 2 =
// 3. Each malformed byte counts as one unit.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto d = decodeAt(utf8, i);
        units += d.codePoint > 0xFFFF ? 2 : 1;
        i += d.length;
    }
    return units;
}

// end is set after the last non-whitespace code point, so input that is all whitespace gives an
// empty result.
std::string trimWhitespace(std::string_view utf8) {
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        const auto d = decodeAt(utf8, begin);
        if (!isJsWhitespace(d.codePoint))
            break;
        begin += d.length;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < utf8.size();) {
        const auto d = decodeAt(utf8, i);
        i += d.length;
        if (!isJsWhitespace(d.codePoint))
            end = i;
    }
    return std::string(utf8.substr(begin, end - begin));
}

bool isValidUtf8(std::string_view bytes) {
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

// Valid input is copied as it is. The extra eighth reserved leaves room for invalid bytes, each of
// which grows into three.
std::string toValidUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto d = decodeAt(bytes, i);
        // Checking the length keeps a genuine three-byte U+FFFD in the input from being taken as
        // an error; it is copied as it stands.
        if (d.codePoint == 0xFFFD && d.length == 1) {
            out += Replacement;
        } else {
            out.append(bytes.substr(i, d.length));
        }
        i += d.length;
    }
    return out;
}

} // namespace quorvia
