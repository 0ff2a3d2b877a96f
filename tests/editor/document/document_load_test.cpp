// SPDX-License-Identifier: MIT
// Loading large documents: past a megabyte the text goes through padded huge-page memory, and
// past a few thousand nodes the records are built on several threads. The results must be
// those of a plain front-to-back read.
#include "base/padded_text.h"
#include "editor/document/document_file.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

constexpr std::size_t LargeText = std::size_t{1} << 20;

std::string fiveDigits(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%05d", i);
    return text;
}

std::string documentWith(const std::string& nodes, const std::string& rest = R"("camera": {})",
                         const std::string& version = "2") {
    return R"({"version": )" + version + R"(, "name": "Large", )" + rest + R"(, "nodes": {)" +
           nodes + "}}";
}

struct Expected {
    std::vector<std::string> ids;
    std::vector<double> sortOrders; // by position in `ids`
};

// 12,000 members in file order: every odd one without sortOrder; one that is not an object; a
// late node repeating an early id, which must land in the early place with its own counter
// number. The odd ones are numbered across the whole file, not per thread.
std::string manyNodes(Expected& expected) {
    std::string members;
    double counter = 0;
    for (int i = 0; i < 12000; ++i) {
        if (i > 0)
            members += ",\n";
        if (i == 9000) {
            members += R"("not-a-node": [1, 2, 3])";
            continue;
        }
        const bool repeat = i == 11001;
        const std::string id = "node-" + fiveDigits(repeat ? 10 : i);
        const bool numbered = i % 2 == 1;
        const std::string n = std::to_string(i);
        members += R"("k)" + n + R"(": {"id": ")" + id + R"(", "type": "rectangle", )" +
                   R"("parentId": "page-1", "name": "Rectangle )" + n +
                   R"( with a longer name", "x": )" + n + R"(, "y": 0)";
        if (!numbered)
            members += R"(, "sortOrder": )" + std::to_string(100000 + i);
        members += "}";
        const double sortOrder = numbered ? counter++ : 100000 + i;
        if (repeat) {
            expected.sortOrders[10] = sortOrder;
        } else {
            expected.ids.push_back(id);
            expected.sortOrders.push_back(sortOrder);
        }
    }
    return members;
}

// Same keys in the same order with equal records (the map itself compares pointers).
bool sameRecords(const OrderedMap<NodePtr>& a, const OrderedMap<NodePtr>& b) {
    if (a.size() != b.size())
        return false;
    auto other = b.begin();
    for (const auto& [id, node] : a) {
        if (id != other->first || !(*node == *other->second))
            return false;
        ++other;
    }
    return true;
}

TEST(LoadLargeDocument, BuildsTheSameMapAsAFrontToBackRead) {
    Expected expected;
    const std::string text = documentWith(manyNodes(expected));
    ASSERT_GE(text.size(), LargeText); // takes the large-text path

    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "padded" : "plain");
        const auto loaded =
            padded ? loadDocumentText(PaddedText::copyOf(text)) : loadDocumentText(text);
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        EXPECT_EQ(loaded->name, "Large");
        ASSERT_EQ(loaded->nodes.size(), expected.ids.size());
        std::size_t i = 0;
        for (const auto& [id, node] : loaded->nodes) {
            ASSERT_EQ(id, expected.ids[i]) << "position " << i;
            EXPECT_EQ(node->id, id);
            EXPECT_EQ(node->sortOrder, expected.sortOrders[i]) << id;
            ++i;
        }
        // The repeated id took the later record.
        EXPECT_EQ(loaded->nodes.at("node-00010")->x, 11001);
    }
}

TEST(LoadLargeDocument, KeepsTheThreeChecksAndTheirMessages) {
    std::string filler;
    for (int i = 0; filler.size() < LargeText; ++i) {
        const std::string n = std::to_string(i);
        filler += (filler.empty() ? R"("n)" : R"(, "n)") + n + R"(": {"id": "n)" + n +
                  R"(", "type": "frame"})";
    }
    const struct {
        std::string text;
        const char* error; // nullptr: accepted
    } cases[] = {
        {documentWith(filler), nullptr},
        {documentWith(filler).substr(0, LargeText), "Invalid .quorvia file (not valid JSON)"},
        {documentWith(filler + R"(, "bad": {"name": "\xC3\x28"})"),
         "Invalid .quorvia file (not valid JSON)"}, // invalid UTF-8
        {documentWith(filler, R"("view": {})"), "Invalid .quorvia file"},
        {documentWith(filler, R"("camera": {})", "3"), "Unsupported .quorvia version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "accepted");
        ASSERT_GE(c.text.size(), LargeText);
        const auto plain = loadDocumentText(c.text);
        const auto padded = loadDocumentText(PaddedText::copyOf(c.text));
        if (c.error) {
            ASSERT_FALSE(plain.has_value());
            EXPECT_EQ(plain.error(), c.error);
            ASSERT_FALSE(padded.has_value());
            EXPECT_EQ(padded.error(), c.error);
        } else {
            ASSERT_TRUE(plain.has_value()) << plain.error();
            ASSERT_TRUE(padded.has_value()) << padded.error();
            EXPECT_GT(plain->nodes.size(), 10000u);
            EXPECT_TRUE(sameRecords(plain->nodes, padded->nodes));
        }
    }
}

} // namespace
} // namespace quorvia
