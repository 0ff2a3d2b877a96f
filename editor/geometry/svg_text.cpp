// SPDX-License-Identifier: MIT
#include "editor/geometry/svg_text.h"

#include "base/number_format.h"

#include <algorithm>
#include <array>

namespace quorvia {
namespace {

// Bytes that start something appendXmlEscaped has to look at; plain text has none of them and
// is copied whole.
constexpr std::array<bool, 256> kNeedsCare = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (const unsigned char c : {'&', '<', '>', '"', '\xED', '\xEF'})
        table[c] = true;
    return table;
}();

bool needsCare(char c) {
    return kNeedsCare[static_cast<unsigned char>(c)];
}

} // namespace

void appendXmlEscaped(std::string& out, std::string_view value) {
    const auto first = std::ranges::find_if(value, needsCare);
    if (first == value.end()) {
        out += value;
        return;
    }
    out.append(value.begin(), first);
    for (std::size_t i = static_cast<std::size_t>(first - value.begin()); i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\t':
        case '\n':
        case '\r':
            out += static_cast<char>(c);
            continue;
        default:
            break;
        }
        if (c < 0x20)
            continue;
        // UTF-16 surrogates (ED A0..BF xx) and U+FFFE, U+FFFF (EF BF BE, EF BF BF) are not XML
        // characters; a text read as WTF-8 can still hold a lone surrogate.
        if (i + 2 < value.size()) {
            const auto second = static_cast<unsigned char>(value[i + 1]);
            const auto third = static_cast<unsigned char>(value[i + 2]);
            if ((c == 0xED && second >= 0xA0 && second <= 0xBF) ||
                (c == 0xEF && second == 0xBF && (third == 0xBE || third == 0xBF))) {
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
}

std::string escapeXml(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    appendXmlEscaped(out, value);
    return out;
}

void appendSvgAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendXmlEscaped(out, value);
    out += '"';
}

void appendSvgAttribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    char text[MaxNumberLength];
    out.append(text, writeNumberText(text, value));
    out += '"';
}

std::string svgAttribute(std::string_view name, std::string_view value) {
    std::string out;
    appendSvgAttribute(out, name, value);
    return out;
}

} // namespace quorvia
