// SPDX-License-Identifier: MIT
#include "base/text.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

TEST(Utf16Length, CountsUtf16CodeUnits) {
    const struct {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"Hello", 5},
        {"a\nb", 3},             // line feeds count
        {"\xC3\xA9", 1},         // é: two bytes, one unit
        {"\xE2\x82\xAC", 1},     // €: three bytes, one unit
        {"\xF0\x9F\x98\x80", 2}, // 😀 lies outside the BMP: a surrogate pair
        {"\xFF", 1},             // an invalid byte is one replacement character
        {"\xE2\x82", 2},         // a cut-off sequence: each byte on its own
        {"\xC0\xAF", 2},         // an overlong form is not decoded
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"  Poster  ", "Poster"},
        {"\t\nPoster\r\n", "Poster"},
        {"a b", "a b"},
        {"   ", ""},
        {"", ""},
        {"\xC2\xA0x\xE3\x80\x80", "x"},     // no-break space, ideographic space
        {"\xEF\xBB\xBFx\xE2\x80\xA8", "x"}, // byte-order mark, line separator
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"}, // a zero-width space is not white space
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimWhitespace(c.text), c.trimmed) << c.text;
}

TEST(ToValidUtf8, ReplacesEachInvalidByteAndKeepsValidText) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        std::string bytes;
        std::string valid;
    } cases[] = {
        {"", ""},
        {"plain {\"a\":1}", "plain {\"a\":1}"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x98\x80"},
        {"ok\xFF", "ok" + r},
        {"\x80x", r + "x"},               // a lone continuation byte
        {"\xC0\xAF", r + r},              // an overlong "/"
        {"a\xE2\x82", "a" + r + r},       // cut off at the end
        {"\xED\xA0\x80", r + r + r},      // a UTF-16 surrogate is not a character
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}, // a real replacement character stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(toValidUtf8(c.bytes), c.valid) << c.bytes;
}

} // namespace
} // namespace quorvia
