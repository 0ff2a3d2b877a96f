// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"
#include "editor/model/document.h"
#include "editor/model/node_json.h"

#include <gtest/gtest.h>
#include <simdjson.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Collects each entry's key in iteration order, so tests can compare key order.
std::vector<std::string> keysOf(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// Text that does not parse is reported as not valid JSON. Next comes the shape of the top level,
// then the version. Version 1 and 2.0 are accepted, while 3, "2" and a missing version are
// refused. Once the shape passes, nothing further is checked.
TEST(ParseDocument, ChecksJsonThenNodesAndCameraThenVersion) {
    const struct {
        const char* text;
        const char* error; // nullptr: accepted
    } cases[] = {
        {"", "Invalid .quorvia file (not valid JSON)"},
        {"{\"version\": 2, \"nodes\": {}", "Invalid .quorvia file (not valid JSON)"}, // truncated
        {"not json", "Invalid .quorvia file (not valid JSON)"},
        {"[1, 2]", "Invalid .quorvia file"},
        {"{\"version\": 2, \"camera\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 2, \"nodes\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 2, \"nodes\": null, \"camera\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 2, \"nodes\": false, \"camera\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 2, \"nodes\": 0, \"camera\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 2, \"nodes\": {}, \"camera\": \"\"}", "Invalid .quorvia file"},
        // The version is looked at only once the shape is right.
        {"{\"version\": 7, \"camera\": {}}", "Invalid .quorvia file"},
        {"{\"version\": 3, \"nodes\": {}, \"camera\": {}}", "Unsupported .quorvia version"},
        {"{\"version\": \"2\", \"nodes\": {}, \"camera\": {}}", "Unsupported .quorvia version"},
        {"{\"nodes\": {}, \"camera\": {}}", "Unsupported .quorvia version"},
        {"{\"version\": 1, \"nodes\": {}, \"camera\": {}}", nullptr},
        {"{\"version\": 2.0, \"nodes\": [], \"camera\": 5}", nullptr}, // nothing else is checked
    };
    for (const auto& c : cases) {
        const auto parsed = parseDocument(c.text);
        if (c.error) {
            ASSERT_FALSE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed.error(), c.error) << c.text;
        } else {
            EXPECT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
        }
    }
}

// 100,000 nested brackets must be refused as invalid JSON rather than crash the parser.
TEST(ParseDocument, DeeplyNestedArraysAreRefusedWithoutCrashing) {
    std::string text = "{\"version\": 2, \"camera\": {}, \"nodes\": ";
    text += std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto parsed = parseDocument(text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), "Invalid .quorvia file (not valid JSON)");
}

// A version 1 file without style maps gets the four default colour styles and three text styles in
// this order, and no components.
TEST(ReadDocumentAssets, AVersionOneFileGetsTheDefaultStyles) {
    const auto parsed = parseDocument(R"({"version": 1, "nodes": {"page-1": {}}, "camera": {}})");
    ASSERT_TRUE(parsed.has_value());
    const Assets assets = readDocumentAssets(*parsed);
    EXPECT_EQ(
        keysOf(assets.colorStyles),
        (std::vector<std::string>{"color-primary", "color-surface", "color-text", "color-muted"}));
    EXPECT_EQ(keysOf(assets.textStyles),
              (std::vector<std::string>{"text-heading", "text-body", "text-caption"}));
    EXPECT_EQ(assets.components.size(), 0u);
}

// The file's own maps replace the defaults completely. An empty "textStyles" leaves no text styles
// at all.
TEST(ReadDocumentAssets, TheFilesOwnStylesReplaceTheDefaults) {
    const auto parsed = parseDocument(R"({"version": 2, "nodes": {"p": {}}, "camera": {},
        "colorStyles": {"color-a": {"id": "color-a", "name": "Brand", "color": "#FF0000"}},
        "textStyles": {}})");
    ASSERT_TRUE(parsed.has_value());
    const Assets assets = readDocumentAssets(*parsed);
    EXPECT_EQ(keysOf(assets.colorStyles), (std::vector<std::string>{"color-a"}));
    EXPECT_EQ(assets.colorStyles.at("color-a").color, "#FF0000");
    EXPECT_EQ(assets.textStyles.size(), 0u);
}

// The style maps are cleared so they are written as {}. Keys must come out in this order, indented
// two spaces per level, with the camera nested one level deeper and no line break after the last
// brace.
TEST(SerializeDocument, WritesTheKeysInOrderWithTwoSpacesAndNoFinalLineBreak) {
    Document document = defaultDocument();
    document.textStyles = {};
    document.colorStyles = {};
    const std::string text = serializeDocument(document, "Poster");
    EXPECT_TRUE(text.starts_with("{\n  \"version\": 2,\n  \"name\": \"Poster\",\n  \"nodes\": {\n"))
        << text;
    EXPECT_TRUE(
        text.ends_with("  \"colorStyles\": {},\n  \"textStyles\": {},\n  \"components\": {}\n}"))
        << text;
    EXPECT_NE(text.find("\"camera\": {\n    \"x\": 0,\n    \"y\": 0,\n    \"zoom\": 1\n  }"),
              std::string::npos)
        << text;
}

// An unknown field kept in `extra` must survive as raw JSON. Writing the reread nodes again must
// give the same text, so key order and number formatting are stable.
TEST(SerializeDocument, ReadsBackTheSameDocumentInTheSameOrder) {
    Document document = defaultDocument();
    auto frame = std::make_shared<Node>(*document.nodes.at("frame-1"));
    frame->extra.push_back({"futureField", R"({"kept":[1,2.5]})"});
    document.nodes.insertOrAssign("frame-1", frame);
    document.camera = Camera{-12.5, 40, 0.25};

    const std::string text = serializeDocument(document, "Round trip");
    const auto parsed = parseDocument(text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->name(), "Round trip");
    const auto nodes = readNodeMap(parsed->nodes());
    EXPECT_EQ(keysOf(nodes), keysOf(document.nodes));
    for (const auto& [id, node] : document.nodes)
        EXPECT_EQ(*nodes.at(id), *node) << id;
    EXPECT_EQ(readCamera(parsed->camera()), document.camera);
    const Assets assets = readDocumentAssets(*parsed);
    EXPECT_EQ(assets.colorStyles, document.colorStyles);
    EXPECT_EQ(assets.textStyles, document.textStyles);

    // Written again, the text is identical, key order included.
    Document again = document;
    again.nodes = nodes;
    EXPECT_EQ(serializeDocument(again, "Round trip"), text);
}

// 123456789012345680000 has 21 digits and is larger than any 64-bit integer, so reading it back
// must go through a double. A name made only of digits must stay a string.
TEST(SerializeDocument, WholeNumbersOfMoreThanNineteenDigitsReadBack) {
    // Written in full below 1e21, these are too long for a 64-bit integer.
    Document document = defaultDocument();
    auto frame = std::make_shared<Node>(*document.nodes.at("frame-1"));
    frame->x = 123456789012345680000.0;
    frame->name = "12345678901234567890123";
    document.nodes.insertOrAssign("frame-1", frame);
    document.camera = Camera{-95000000000000000000.0, 40, 1};

    const std::string text = serializeDocument(document, "Far away");
    ASSERT_NE(text.find("\"x\": 123456789012345680000,"), std::string::npos);
    const auto loaded = loadDocumentText(text);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->nodes.at("frame-1")->x, 123456789012345680000.0);
    EXPECT_EQ(loaded->nodes.at("frame-1")->name, "12345678901234567890123");
    EXPECT_EQ(loaded->camera.x, -95000000000000000000.0);
}

// The extension is matched without regard to case. Any other extension gets ".quorvia" added. The
// display name drops the directory, whether separated by `/` or `\`, and the extension, so a bare
// ".quorvia" gives an empty name.
TEST(FilePaths, EnsureExtensionAndDisplayName) {
    const struct {
        const char* path;
        const char* withExtension;
        const char* displayName;
    } cases[] = {
        {"/tmp/a", "/tmp/a.quorvia", "a"},
        {"/tmp/B.QUORVIA", "/tmp/B.QUORVIA", "B"},
        {"C:\\Designs\\Logo.Quorvia", "C:\\Designs\\Logo.Quorvia", "Logo"},
        {"/tmp/notes.txt", "/tmp/notes.txt.quorvia", "notes.txt"},
        {"Poster.quorvia", "Poster.quorvia", "Poster"},
        {"/tmp/.quorvia", "/tmp/.quorvia", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ensureExtension(c.path), c.withExtension) << c.path;
        EXPECT_EQ(displayNameOfPath(c.path), c.displayName) << c.path;
    }
}

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {

// Shorthand that dereferences the shared record for an id.
const Node& nodeIn(const OrderedMap<NodePtr>& nodes, const std::string& id) {
    return *nodes.at(id);
}

// The name is trimmed of surrounding whitespace. Nodes without a numeric sortOrder are numbered in
// file order: page 0, b 1, and c 2 because "high" is not a number. a keeps its 7. Each type gets
// its missing fields filled, and an image's natural size comes from its width and height.
TEST(LoadDocumentText, NumbersNodesWithoutSortOrderInFileOrderAndFillsDefaults) {
    const auto loaded = loadDocumentText(
        R"({"version": 2, "name": "  Poster \n", "camera": {"x": 5, "y": -3, "zoom": 2},
      "nodes": {
        "p": {"id": "page-1", "type": "page", "name": "Page 1", "parentId": null},
        "a": {"id": "a", "type": "text", "parentId": "page-1", "sortOrder": 7, "text": "Hi"},
        "b": {"id": "b", "type": "polygon", "parentId": "page-1"},
        "c": {"id": "c", "type": "star", "parentId": "page-1", "sortOrder": "high"},
        "d": {"id": "d", "type": "line", "parentId": "page-1", "sortOrder": 1},
        "e": {"id": "e", "type": "image", "parentId": "page-1", "sortOrder": 2, "width": 30, "height": 20}
      }})");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->name, "Poster");
    EXPECT_EQ(loaded->camera, (Camera{5, -3, 2}));
    // The page and the polygon have no sortOrder; a wrong-typed one counts as missing.
    EXPECT_EQ(nodeIn(loaded->nodes, "page-1").sortOrder, 0);
    EXPECT_EQ(nodeIn(loaded->nodes, "b").sortOrder, 1);
    EXPECT_EQ(nodeIn(loaded->nodes, "c").sortOrder, 2);
    EXPECT_EQ(nodeIn(loaded->nodes, "a").sortOrder, 7);

    const Node& text = nodeIn(loaded->nodes, "a");
    EXPECT_EQ(text.fontFamily, "Inter, sans-serif");
    EXPECT_EQ(text.fontWeight, 400);
    EXPECT_EQ(text.textAlign, "left");
    EXPECT_EQ(text.lineHeight, 1.2);
    EXPECT_EQ(nodeIn(loaded->nodes, "b").sides, 3);
    EXPECT_EQ(nodeIn(loaded->nodes, "c").starPoints, 5);
    EXPECT_EQ(nodeIn(loaded->nodes, "c").innerRadiusRatio, 0.38);
    const Node& line = nodeIn(loaded->nodes, "d");
    EXPECT_EQ(line.lineStyle, "straight");
    EXPECT_EQ(line.lineDash, "solid");
    EXPECT_EQ(line.startEndpoint, "none");
    EXPECT_EQ(line.endEndpoint, "none");
    const Node& image = nodeIn(loaded->nodes, "e");
    EXPECT_EQ(image.naturalWidth, 30);
    EXPECT_EQ(image.naturalHeight, 20);
    EXPECT_EQ(image.src, "");
}

// The map is keyed by each node's `id`, not by the file's keys. The second "page-1" replaces the
// first but stays in the first place.
TEST(LoadDocumentText, ALaterNodeWithTheSameIdReplacesTheEarlierInItsPlace) {
    const auto loaded = loadDocumentText(R"({"version": 2, "camera": {}, "nodes": {
        "x": {"id": "page-1", "type": "page", "name": "First"},
        "y": {"id": "frame-1", "type": "frame", "parentId": "page-1"},
        "z": {"id": "page-1", "type": "page", "name": "Second"}}})");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(keysOf(loaded->nodes), (std::vector<std::string>{"page-1", "frame-1"}));
    EXPECT_EQ(nodeIn(loaded->nodes, "page-1").name, "Second");
}

// A page's parentId is dropped even when it names another page. A frame keeps its page as parent.
TEST(LoadDocumentText, APageIsReadAsARootWhateverParentItNames) {
    const auto loaded = loadDocumentText(R"({"version": 2, "camera": {}, "nodes": {
        "page-1": {"id": "page-1", "type": "page", "parentId": null},
        "page-2": {"id": "page-2", "type": "page", "parentId": "page-1"},
        "frame-1": {"id": "frame-1", "type": "frame", "parentId": "page-2"}}})");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(nodeIn(loaded->nodes, "page-2").parentId, std::nullopt);
    EXPECT_EQ(nodeIn(loaded->nodes, "frame-1").parentId, "page-2");
}

// The points span 40×20, and the stroke of 2 pads each side by 1, so the box is 42×22. Its corner
// moves by (10−1, 20−1) to (109,219), and the first point becomes (10−9, 20−19) = (1,1).
TEST(LoadDocumentText, AVectorIsRebasedSoItsBoxFitsItsPath) {
    // The stored box says 0,0 100×100 but the points span 10..50 × 20..40 with a stroke of 2.
    const auto loaded = loadDocumentText(R"({"version": 2, "camera": {}, "nodes": {
        "v": {"id": "v", "type": "vector", "x": 100, "y": 200, "width": 100, "height": 100,
              "strokeWidth": 2, "points": [{"x": 10, "y": 20}, {"x": 50, "y": 40}]}}})");
    ASSERT_TRUE(loaded.has_value());
    const Node& vector = nodeIn(loaded->nodes, "v");
    EXPECT_EQ(vector.x, 109);
    EXPECT_EQ(vector.y, 219);
    EXPECT_EQ(vector.width, 42);
    EXPECT_EQ(vector.height, 22);
    ASSERT_EQ(vector.pathPoints->size(), 2u);
    EXPECT_EQ((*vector.pathPoints)[0].x, 1);
    EXPECT_EQ((*vector.pathPoints)[0].y, 1);
    EXPECT_EQ(vector.closed, false);
    EXPECT_EQ(vector.fill, "#0D99FF");
}

} // namespace
} // namespace quorvia
