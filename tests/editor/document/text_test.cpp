// SPDX-License-Identifier: MIT
#include "editor/document/text.h"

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

} // namespace
} // namespace quorvia
