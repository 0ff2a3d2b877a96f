// SPDX-License-Identifier: MIT
#include "base/json_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

// Takes a pointer and a length rather than a C string, so embedded zero bytes such as the one in
// "a\0b"sv reach the escaper instead of ending the text early.
std::string escaped(std::string_view text) {
    TextBuffer out;
    appendJsonString(out, text.data(), text.size());
    return std::string(out.view());
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
    struct Case {
        std::string_view text;
        const char* json;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\path/to", R"("C:\\path/to")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x01\x1f\x0b", R"("\u0001\u001F\u000B")"},
        {"a\0b"sv, R"("a\u0000b")"},
        // Bytes of 0x7F and up pass through: DEL and UTF-8 alike.
        {"\x7f é 😀 \xff", "\"\x7f é 😀 \xff\""},
        // Long plain runs are copied in words; an escape anywhere in or after one is found.
        {"0123456789abcdef\"", R"("0123456789abcdef\"")"},
        {"01234567\n89abcdef", R"("01234567\n89abcdef")"},
        {"0123456\\789abcdefg", R"("0123456\\789abcdefg")"},
        {"ééééééééé\tx", "\"ééééééééé\\tx\""},
    };
    // Streaming c.json makes a failing check name its case.
    for (const auto& c : cases)
        EXPECT_EQ(escaped(c.text), c.json) << c.json;
}

// Builds one document using every kind of writer call, including an empty object and an empty
// array inside an array. RawValue's three bytes "2.5" appear in the output exactly as given.
template <JsonLayout Layout> std::string nested() {
    TextBuffer out;
    JsonWriter<Layout> writer(out);
    writer.StartObject();
    writer.Key("a");
    writer.StartArray();
    writer.Number(1);
    writer.StartObject();
    writer.EndObject();
    writer.StartArray();
    writer.EndArray();
    writer.Null();
    writer.EndArray();
    writer.Key("b");
    writer.StartObject();
    writer.Key("c");
    writer.Bool(false);
    writer.Key("d");
    writer.RawValue("2.5", 3, 0);
    writer.EndObject();
    writer.EndObject();
    return std::string(out.view());
}

// Compact output has no whitespace at all. Pretty output indents two spaces per level and puts ":
// " after keys. Empty containers stay as "{}" and "[]" on one line, and each closing bracket sits
// on its own line at its parent's indentation.
TEST(JsonWriter, LaysOutCompactAndPrettyText) {
    EXPECT_EQ(nested<JsonLayout::Compact>(), R"({"a":[1,{},[],null],"b":{"c":false,"d":2.5}})");
    EXPECT_EQ(nested<JsonLayout::Pretty>(), "{\n"
                                            "  \"a\": [\n"
                                            "    1,\n"
                                            "    {},\n"
                                            "    [],\n"
                                            "    null\n"
                                            "  ],\n"
                                            "  \"b\": {\n"
                                            "    \"c\": false,\n"
                                            "    \"d\": 2.5\n"
                                            "  }\n"
                                            "}");
}

// At two spaces per level and depth 100, the 7 is indented 200 spaces and the innermost ']' 198
// spaces. The outermost ']' starts a line with no indentation.
TEST(JsonWriter, IndentsDeepNestingBeyondItsPreparedSpaces) {
    TextBuffer out;
    JsonWriter<JsonLayout::Pretty> writer(out);
    const int depth = 100;
    for (int i = 0; i < depth; ++i)
        writer.StartArray();
    writer.Number(7);
    for (int i = 0; i < depth; ++i)
        writer.EndArray();
    const std::string text(out.view());
    EXPECT_NE(text.find("\n" + std::string(200, ' ') + "7\n" + std::string(198, ' ') + "]"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\n]"));
}

// Piece lengths follow 1 + i*7919 mod 40000 (i = 1 gives 7920 bytes of 'b'), and each piece is
// followed by '|'. The loop stops once the total reaches 24 MiB, and the changing letters make any
// misplaced bytes show.
TEST(TextBuffer, KeepsItsBytesWhileGrowingFromTheHeapIntoItsOwnMapping) {
    TextBuffer buffer;
    std::string expected;
    // Uneven pieces, to well past the size at which the buffer moves into a mapping.
    for (std::size_t i = 0; expected.size() < (std::size_t{24} << 20); ++i) {
        const std::string piece(1 + (i * 7919) % 40000, static_cast<char>('a' + i % 26));
        buffer.append(piece);
        expected += piece;
        buffer.put('|');
        expected += '|';
    }
    ASSERT_EQ(buffer.size(), expected.size());
    EXPECT_TRUE(buffer.view() == expected);

    TextBuffer moved = std::move(buffer);
    // After the move the source reports size 0 and the target holds every byte. Reserving twice
    // the size afterwards must not disturb the contents.
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_TRUE(moved.view() == expected);
    moved.reserve(moved.size() * 2);
    EXPECT_TRUE(moved.view() == expected);
}

} // namespace
} // namespace quorvia
