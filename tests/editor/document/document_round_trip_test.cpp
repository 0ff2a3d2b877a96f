// SPDX-License-Identifier: MIT
// Open then Save: a document written back without edits must come out as it went in.
#include "editor/document/document_file.h"
#include "editor/model/document.h"

#include <gtest/gtest.h>
#include <random>
#include <simdjson.h>
#include <string>

namespace quorvia {
namespace {

// The text Save writes for the document Open reads from `text`.
std::string openThenSave(const std::string& text) {
    // A failed open comes back as text beginning "open failed" rather than as an error, so callers
    // check that prefix before comparing, as the first test does.
    auto loaded = loadDocumentText(text);
    if (!loaded)
        return "open failed: " + loaded.error();
    // The name is copied before the move on the next line, since `*loaded` is handed to documentOf
    // and read no more.
    const std::string name = loaded->name;
    const Document document = documentOf(std::move(*loaded));
    return serializeDocument(document, name);
}

// Two decimals at most, as a user types them.
std::string coordinate(std::mt19937& random, double limit) {
    // A whole number of hundredths is drawn uniformly from 0 to limit × 100, so a limit of 4000
    // gives 0 to 400000.
    const int hundredths =
        std::uniform_int_distribution<int>(0, static_cast<int>(limit * 100))(random);
    // The integer is split at the decimal point by division and remainder, so 41275 hundredths
    // becomes "412.75".
    return std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100);
}

// 10,000 nodes on one page: vector paths with curved and straight segments, open and closed,
// whose stored boxes do not fit their paths yet, between rectangles and texts.
std::string generatedDocument() {
    // A fixed seed makes every run build the same document, so a reported byte offset points at
    // the same place each time.
    std::mt19937 random(7);
    // The page comes first so that every generated node's parentId names a node already in the
    // map.
    std::string nodes = R"("page-1": {"id": "page-1", "type": "page", "name": "Page 1",
        "parentId": null, "sortOrder": 0})";
    // Each node's sortOrder is its loop index, so the page order matches the file order.
    for (int i = 0; i < 10000; ++i) {
        const std::string id = "node-" + std::to_string(i);
        nodes += ",\n\"" + id + R"(": {"id": ")" + id +
                 R"(", "parentId": "page-1", "sortOrder": )" + std::to_string(i) + R"(, "x": )" +
                 coordinate(random, 4000) + R"(, "y": )" + coordinate(random, 3000) +
                 R"(, "width": 120, "height": 80, )";
        // i % 4 picks the kind: 0 is a rectangle, 1 a text, and 2 and 3 go on to become vector
        // paths; `continue` skips the vector part once the record is closed.
        switch (i % 4) {
        case 0:
            nodes += R"("type": "rectangle", "fill": "#FF0000"})";
            continue;
        case 1:
            nodes += R"("type": "text", "text": "Label", "fontSize": 14})";
            continue;
        default:
            break;
        }
        // Paths with i divisible by 3 are closed, so i = 2 gives an open path and i = 3 a closed
        // one.
        nodes += R"("type": "vector", "strokeWidth": 2, "closed": )" +
                 std::string(i % 3 == 0 ? "true" : "false") + R"(, "points": [)";
        // Each path gets 3 to 8 points, so i = 2 gives 5 points and i = 3 gives 6.
        const int count = 3 + i % 6;
        for (int k = 0; k < count; ++k) {
            nodes += (k ? ", " : "") + std::string(R"({"x": )") + coordinate(random, 120) +
                     R"(, "y": )" + coordinate(random, 80);
            // A point gets handles unless (i + k) is divisible by 3, which mixes curved and
            // straight points on one path; for i = 2, points k = 1 and k = 4 stay straight.
            if ((i + k) % 3 != 0) {
                nodes += R"(, "handleIn": {"x": )" + coordinate(random, 120) + R"(, "y": )" +
                         coordinate(random, 80) + R"(}, "handleOut": {"x": )" +
                         coordinate(random, 120) + R"(, "y": )" + coordinate(random, 80) + "}";
            }
            nodes += "}";
        }
        // This closes the points array and then the node's record.
        nodes += "]}";
    }
    // The nodes go inside a version 2 wrapper that has a name and a camera.
    return R"({"version": 2, "name": "Generated", "camera": {"x": 0, "y": 0, "zoom": 1},
        "nodes": {)" +
           nodes + "}}";
}

// The generated text is not in the writer's own layout, so the fixed point is checked from the
// first save onward: the saved text, opened and saved again, must be the same bytes.
TEST(OpenThenSave, ASavedDocumentSavesAgainByteForByte) {
    const std::string first = openThenSave(generatedDocument());
    ASSERT_FALSE(first.starts_with("open failed")) << first;
    const std::string second = openThenSave(first);
    // The comparison prints only the offset of the first differing byte, not both long texts.
    EXPECT_TRUE(first == second)
        << "the texts first differ at byte "
        << std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
               first.begin();
}

// Equal JSON values; members of an object in any order.
bool sameTree(simdjson::dom::element a, simdjson::dom::element b) {
    using simdjson::dom::element_type;
    // Numbers are compared as doubles whatever their stored kind, before the type check, so an
    // integer 1 and a double 1.0 count as equal.
    if (a.is_number() && b.is_number())
        return a.get_double().value_unsafe() == b.get_double().value_unsafe();
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case element_type::OBJECT: {
        const auto left = a.get_object().value_unsafe();
        const auto right = b.get_object().value_unsafe();
        // With equal member counts, finding every left key on the right with an equal value proves
        // the objects equal whatever their member order.
        if (left.size() != right.size())
            return false;
        for (const auto member : left) {
            simdjson::dom::element other;
            // get fails when the key is missing on the right, and that counts as a difference.
            if (right[member.key].get(other) != simdjson::SUCCESS || !sameTree(member.value, other))
                return false;
        }
        return true;
    }
    case element_type::ARRAY: {
        const auto left = a.get_array().value_unsafe();
        const auto right = b.get_array().value_unsafe();
        // Arrays, unlike objects, are compared position by position.
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!sameTree(left.at(i).value_unsafe(), right.at(i).value_unsafe()))
                return false;
        }
        return true;
    }
    case element_type::STRING:
        return a.get_string().value_unsafe() == b.get_string().value_unsafe();
    case element_type::BOOL:
        return a.get_bool().value_unsafe() == b.get_bool().value_unsafe();
    // Here the types already match and are none of the kinds above, for example two nulls, which
    // carry no value to compare.
    default:
        return true;
    }
}

// A file with page-1 and the given nodes; `top` adds top-level members after them.
std::string withPage(const std::string& nodes, const std::string& top = {}) {
    // The page is written with all of its common fields. `top`, when given, replaces the default
    // camera, so a case can supply its own camera, a camera of another type, or extra sections.
    return R"({"version": 2, "name": "Doc", "nodes": {
        "page-1": {"id": "page-1", "type": "page", "name": "Page 1", "parentId": null,
                   "sortOrder": 0, "visible": true, "locked": false, "x": 0, "y": 0,
                   "rotation": 0, "opacity": 1})" +
           (nodes.empty() ? "" : ", " + nodes) + "}" +
           (top.empty() ? std::string(R"(, "camera": {"x": 0, "y": 0, "zoom": 1})") : ", " + top) +
           "}";
}

// Each case is compared as a JSON tree, not as text, so only values and not layout or member order
// must survive: members of unexpected types, missing members and unknown keys must come back as
// they were read.
TEST(OpenThenSave, WritesBackWhatWasNotChangedAsItWasRead) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"numeric ids key and link the nodes by their text",
         R"({"version": 2, "name": "Doc", "camera": {"x": 0, "y": 0, "zoom": 1}, "nodes": {
            "5": {"id": 5, "type": "page", "name": "P", "parentId": null, "sortOrder": 0},
            "6": {"id": 6, "type": "frame", "parentId": 5, "sortOrder": 0},
            "7": {"id": 7, "type": "frame", "parentId": 5, "sortOrder": 1}}})"},
        {"flags and a font weight of other types",
         withPage(R"("t": {"id": "t", "type": "text", "parentId": "page-1", "sortOrder": 1,
                          "visible": 0, "locked": 1, "fontWeight": "bold", "text": "Hi"})")},
        {"a node without a type",
         withPage(R"("n": {"id": "n", "parentId": "page-1", "sortOrder": 1, "x": 3})")},
        {"no common fields and no filled ones",
         withPage(R"("r": {"id": "r", "type": "rectangle", "parentId": "page-1", "sortOrder": 1},
                    "s": {"id": "s", "type": "star", "parentId": "page-1", "sortOrder": 2},
                    "i": {"id": "i", "type": "image", "parentId": "page-1", "sortOrder": 3,
                          "width": 30, "height": 20},
                    "l": {"id": "l", "type": "line", "parentId": "page-1", "sortOrder": 4,
                          "lineStyle": null, "x": "12.5"},
                    "u": {"id": "u", "type": "rectangle", "parentId": "page-1"})")},
        {"records inside nodes with members missing or of other types",
         withPage(R"("s": {"id": "s", "type": "star", "parentId": "page-1", "sortOrder": 1,
                          "points": [{"x": 1, "y": 2}]},
                    "e": {"id": "e", "type": "rectangle", "parentId": "page-1", "sortOrder": 2,
                          "effects": {"dropShadow": {"enabled": 1}},
                          "fillGradient": {"start": "#000000"}})")},
        {"a camera of another type", withPage("", R"("camera": true)")},
        {"a camera with members missing or of other types",
         withPage("", R"("camera": {"x": "10", "zoom": 2, "later": 1})")},
        {"style entries with members missing or of other types, and entries that are not styles",
         withPage("", R"("camera": {"x": 0, "y": 0, "zoom": 1},
                   "colorStyles": {"ink": {"name": "Ink"}, "odd": 5},
                   "textStyles": {"body": {"id": "body", "fontSize": "18"}},
                   "components": {"c": {"id": "c", "name": "C", "nodes": {}}})")},
        {"sections of other types and keys this version does not know",
         withPage("", R"("camera": {"x": 0, "y": 0, "zoom": 1}, "colorStyles": null,
                   "textStyles": [], "components": 3, "future": {"a": [1, "b"]})")},
    };
    for (const auto& c : cases) {
        const std::string saved = openThenSave(c.text);
        // Two parsers are used because a simdjson parser reuses its buffers, and parsing the saved
        // text with the same parser would invalidate `read`.
        simdjson::dom::parser before;
        simdjson::dom::parser after;
        simdjson::dom::element read;
        simdjson::dom::element written;
        // The input itself must be valid JSON, or the case tests nothing.
        ASSERT_EQ(before.parse(c.text).get(read), simdjson::SUCCESS) << c.name;
        // The saved text is printed on failure so the differing member can be found.
        ASSERT_EQ(after.parse(saved).get(written), simdjson::SUCCESS) << c.name << "\n" << saved;
        EXPECT_TRUE(sameTree(read, written)) << c.name << "\n" << saved;
    }
}

// Node "a" has no id and node "b" has an empty one; both must still be written and read back under
// their keys.
TEST(OpenThenSave, NodesWithoutAnIdAreKeptUnderTheirKeys) {
    const std::string saved =
        openThenSave(withPage(R"("a": {"type": "rectangle", "parentId": "page-1"},
                                 "b": {"id": "", "type": "text", "parentId": "page-1"})"));
    auto loaded = loadDocumentText(saved);
    ASSERT_TRUE(loaded.has_value()) << saved;
    // The three nodes are page-1, a and b, so neither node without an id was dropped.
    ASSERT_EQ(loaded->nodes.size(), 3u) << saved;
    // The node without an id reads back with its key as its id.
    EXPECT_EQ(loaded->nodes.at("a")->id, "a");
    EXPECT_EQ(loaded->nodes.at("b")->type, NodeType::Text);
}

// Reading numbers nodes without a sortOrder in file order; one left out again must get back the
// number it had, or the paint order changes.
TEST(OpenThenSave, NodesReadWithoutASortOrderKeepTheirPlaceAfterADelete) {
    // Only a and b lack a sortOrder, so reading numbers them 0 and 1 in file order, and c keeps
    // 0.5.
    auto loaded = loadDocumentText(withPage(R"("a": {"id": "a", "parentId": "page-1"},
        "c": {"id": "c", "parentId": "page-1", "sortOrder": 0.5},
        "b": {"id": "b", "parentId": "page-1"})"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    Document document = documentOf(std::move(*loaded));
    // b's 1 places it behind c at 0.5.
    ASSERT_EQ(document.nodes.at("b")->sortOrder, 1); // behind c
    // Once a is gone, b is the only node left without a sortOrder. Numbering afresh would give it
    // 0, before c, so the saved text must carry its 1.
    document.nodes.erase("a");
    const std::string saved = serializeDocument(document, "Doc");
    auto again = loadDocumentText(saved);
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(again->nodes.at("b")->sortOrder, 1) << saved;
    EXPECT_EQ(again->nodes.at("c")->sortOrder, 0.5) << saved;
}

// The node has a numeric id, flags given as 0 and 1, x as a string and fontWeight as a word; the
// reader must turn these into typed values.
TEST(OpenThenSave, ValuesOfOtherTypesAreUsedAsADynamicReaderWouldAndEditsAreWritten) {
    auto loaded = loadDocumentText(withPage(
        R"("5": {"id": 5, "type": "text", "parentId": "page-1", "sortOrder": 1, "visible": 0,
                 "locked": 1, "x": "12.5", "fontWeight": "bold"})"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    // The numeric id 5 is keyed by its text "5".
    ASSERT_TRUE(loaded->nodes.contains("5"));
    const Node& text = *loaded->nodes.at("5");
    // 0 reads as false and 1 as true; "12.5" reads as the number 12.5, and "bold" as weight 700.
    EXPECT_FALSE(text.visible);
    EXPECT_TRUE(text.locked);
    EXPECT_EQ(text.x, 12.5);
    EXPECT_EQ(text.fontWeight, 700);

    // Changed fields are written with their new values and types.
    auto edited = std::make_shared<Node>(text);
    edited->visible = true;
    edited->x = 40;
    edited->fontWeight = 400;
    loaded->nodes.insertOrAssign("5", edited);
    // A fresh Document gets only the loaded nodes, so only the node fields are at stake in the
    // saved text.
    Document document;
    document.nodes = loaded->nodes;
    const std::string saved = serializeDocument(document, "Edited");
    // The edited fields are written in their new types: a bool, and numbers in place of a string
    // and a word.
    EXPECT_NE(saved.find(R"("visible": true)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("x": 40)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("fontWeight": 400)"), std::string::npos) << saved;
    // locked was not changed, so it keeps the 1 it was read as rather than becoming true.
    EXPECT_NE(saved.find(R"("locked": 1)"), std::string::npos) << saved;
    // The unedited id stays the number it was in the file.
    EXPECT_NE(saved.find(R"("id": 5)"), std::string::npos) << saved;
}

} // namespace
} // namespace quorvia
