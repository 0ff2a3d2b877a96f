// SPDX-License-Identifier: MIT
// The document text written in runs on several threads is the text one writer makes.
#include "editor/document/document_file.h"
#include "editor/model/node_pool.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

std::string textOf(const Document& document, std::size_t runs) {
    const DocumentText text = writeDocumentText(document, "Pièce \"1\"", runs);
    std::string out(text.size(), '\0');
    text.copyTo(out.data());
    return out;
}

// Nodes with what the writer treats specially: keys it does not know (nested, empty and odd
// values), text that needs escapes, UTF-8, numbers at the edges of their layouts.
Document awkwardDocument(int count) {
    std::string json = R"({"version":2,"nodes":{)";
    const char* numbers[] = {"0.30000000000000004", "1e+21",  "1.5e-7", "-0",
                             "9007199254740993",    "5e-324", "1e300",  "-1152921504606846976"};
    for (int i = 0; i < count; ++i) {
        const std::string id = "n-" + std::to_string(i);
        json +=
            (i ? ",\"" : "\"") + id + R"(":{"id":")" + id + R"(","type":")" +
            (i % 3 == 0   ? "text"
             : i % 3 == 1 ? "vector"
                          : "mystery") +
            R"(","name":"Ünï \"q\" \\ \t\n\u0001 😀","parentId":"page-1","x":)" + numbers[i % 8] +
            R"(,"y":)" + std::to_string(i) +
            R"(.25,"text":"a\u0000b","points":[{"x":1,"y":2,"handleIn":{"x":-0.5,"y":1e-9}}],)" +
            R"("future":{"deep":[[],{},[{"k":null,"t":true}],"é"],"n":1e300})" + "}";
    }
    json += R"(},"camera":{"x":-12.5,"y":0.1,"zoom":0.25},"components":{"c":{"id":"c","name":"C",)"
            R"("rootNodeId":"r","width":1,"height":2,"nodes":{"r":{"id":"r","type":"frame",)"
            R"("name":"R","parentId":null,"x":0,"y":0,"extra":[1]}}}}})";
    auto loaded = loadDocumentText(json);
    EXPECT_TRUE(loaded.has_value());
    Document document = defaultDocument();
    document.nodes = std::move(loaded->nodes);
    document.camera = loaded->camera;
    document.components = std::move(loaded->assets.components);
    return document;
}

TEST(DocumentText, AnyNumberOfRunsGivesTheTextOfOneWriter) {
    struct Case {
        const char* what;
        int nodes;
        std::size_t runs;
    };
    const Case cases[] = {
        {"even split", 40, 2},
        {"uneven split", 41, 3},
        {"runs of one node", 7, 7},
        {"more runs than nodes", 5, 9},
        {"no nodes, several runs", 0, 4},
    };
    for (const auto& c : cases) {
        const Document document = awkwardDocument(c.nodes);
        const std::string single = textOf(document, 1);
        EXPECT_EQ(textOf(document, c.runs), single) << c.what;
        // The single writer's text is the one serializeDocument gives and parses back.
        EXPECT_EQ(serializeDocument(document, "Pièce \"1\""), single) << c.what;
        ASSERT_TRUE(parseDocument(single).has_value()) << c.what;
    }
}

TEST(DocumentText, RunsThatHoldOnlyEmptyEntriesAddNoComma) {
    Document document = awkwardDocument(6);
    // Null entries are not written: with two runs of five slots, the second run holds only
    // nulls, and with five runs the first ones do.
    for (const char* id : {"gap-1", "gap-2", "gap-3", "gap-4"})
        document.nodes.insertOrAssign(id, nullptr);
    Document leading = defaultDocument();
    leading.nodes = {};
    for (const char* id : {"gap-1", "gap-2", "gap-3"})
        leading.nodes.insertOrAssign(id, nullptr);
    for (const auto& [id, node] : awkwardDocument(2).nodes)
        leading.nodes.insertOrAssign(id, node);

    for (const Document* d : {&document, &leading}) {
        const std::string single = textOf(*d, 1);
        EXPECT_EQ(single.find("gap"), std::string::npos);
        for (std::size_t runs : {2u, 3u, 5u, 10u})
            EXPECT_EQ(textOf(*d, runs), single) << runs << " runs";
        ASSERT_TRUE(parseDocument(single).has_value());
    }
}

} // namespace
} // namespace quorvia
