// SPDX-License-Identifier: MIT
// Open then Save: a document written back without edits must come out as it went in.
#include "editor/document/document_file.h"
#include "editor/model/document.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace quorvia {
namespace {

// The text Save writes for the document Open reads from `text`.
std::string openThenSave(const std::string& text) {
    auto loaded = loadDocumentText(text);
    if (!loaded)
        return "open failed: " + loaded.error();
    Document document;
    document.nodes = std::move(loaded->nodes);
    document.camera = loaded->camera;
    document.colorStyles = std::move(loaded->assets.colorStyles);
    document.textStyles = std::move(loaded->assets.textStyles);
    document.components = std::move(loaded->assets.components);
    return serializeDocument(document, loaded->name);
}

// Two decimals at most, as a user types them.
std::string coordinate(std::mt19937& random, double limit) {
    const int hundredths =
        std::uniform_int_distribution<int>(0, static_cast<int>(limit * 100))(random);
    return std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100);
}

// 10,000 nodes on one page: vector paths with curved and straight segments, open and closed,
// whose stored boxes do not fit their paths yet, between rectangles and texts.
std::string generatedDocument() {
    std::mt19937 random(7);
    std::string nodes = R"("page-1": {"id": "page-1", "type": "page", "name": "Page 1",
        "parentId": null, "sortOrder": 0})";
    for (int i = 0; i < 10000; ++i) {
        const std::string id = "node-" + std::to_string(i);
        nodes += ",\n\"" + id + R"(": {"id": ")" + id +
                 R"(", "parentId": "page-1", "sortOrder": )" + std::to_string(i) + R"(, "x": )" +
                 coordinate(random, 4000) + R"(, "y": )" + coordinate(random, 3000) +
                 R"(, "width": 120, "height": 80, )";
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
        nodes += R"("type": "vector", "strokeWidth": 2, "closed": )" +
                 std::string(i % 3 == 0 ? "true" : "false") + R"(, "points": [)";
        const int count = 3 + i % 6;
        for (int k = 0; k < count; ++k) {
            nodes += (k ? ", " : "") + std::string(R"({"x": )") + coordinate(random, 120) +
                     R"(, "y": )" + coordinate(random, 80);
            if ((i + k) % 3 != 0) {
                nodes += R"(, "handleIn": {"x": )" + coordinate(random, 120) + R"(, "y": )" +
                         coordinate(random, 80) + R"(}, "handleOut": {"x": )" +
                         coordinate(random, 120) + R"(, "y": )" + coordinate(random, 80) + "}";
            }
            nodes += "}";
        }
        nodes += "]}";
    }
    return R"({"version": 2, "name": "Generated", "camera": {"x": 0, "y": 0, "zoom": 1},
        "nodes": {)" +
           nodes + "}}";
}

TEST(OpenThenSave, ASavedDocumentSavesAgainByteForByte) {
    const std::string first = openThenSave(generatedDocument());
    ASSERT_FALSE(first.starts_with("open failed")) << first;
    const std::string second = openThenSave(first);
    EXPECT_TRUE(first == second)
        << "the texts first differ at byte "
        << std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
               first.begin();
}

} // namespace
} // namespace quorvia
