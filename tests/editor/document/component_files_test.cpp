// SPDX-License-Identifier: MIT
// Components and instances as files describe them, broken ones included: each file opens, its
// page draws what it can, and detaching or resetting an instance ends.
#include "editor/document/document_file.h"
#include "editor/document/paint_order.h"
#include "tests/support/node_rows.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::idsOf;

std::string frame(const std::string& id, const std::string& parent, int x, int y) {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "type": "frame", "name": ")" + id +
           R"(", "parentId": ")" + parent + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + R"(, "width": 100, "height": 80, "fill": "#FFFFFF"})";
}

std::string instance(const std::string& id, const std::string& parent,
                     const std::string& componentId, const std::string& overrides = "{}") {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "type": "instance", "name": ")" + id +
           R"(", "parentId": ")" + parent +
           R"(", "x": 500, "y": 300, "width": 100, "height": 80, )" + R"("componentId": ")" +
           componentId + R"(", "overrides": )" + overrides + "}";
}

std::string component(const std::string& id, const std::string& rootNodeId,
                      const std::string& nodes) {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "name": ")" + id + R"(", "rootNodeId": ")" +
           rootNodeId + R"(", "width": 100, "height": 80, "nodes": {)" + nodes + "}}";
}

// A page holding a frame "plain" and the instance "inst" before it, with the given components.
std::string fileWith(const std::string& components, const std::string& inst) {
    return R"({"version": 2, "name": "Broken", "camera": {"x": 0, "y": 0, "zoom": 1}, "nodes": {)"
           R"("page-1": {"id": "page-1", "type": "page", "name": "Page 1", "parentId": null}, )" +
           inst + ", " + frame("plain", "page-1", 0, 0) + R"(}, "components": {)" + components +
           "}}";
}

struct BrokenFile {
    const char* name;
    std::string text;
    std::vector<std::string> drawn;   // the page's paint order
    std::size_t nodesAfterDetach = 0; // 0: detaching changes nothing
};

std::vector<BrokenFile> brokenFiles() {
    const std::string rect =
        R"("r": {"id": "r", "type": "rectangle", "name": "r", "parentId": "root", "x": 10, )"
        R"("y": 10, "width": 5, "height": 5, "fill": "#FF0000"})";
    return {
        {"root missing",
         fileWith(component("c", "nowhere", frame("root", "page-1", 0, 0)),
                  instance("inst", "page-1", "c")),
         {"plain"}},
        {"no nodes",
         fileWith(component("c", "root", ""), instance("inst", "page-1", "c")),
         {"plain"}},
        {"component missing", fileWith("", instance("inst", "page-1", "gone")), {"plain"}},
        // The nested instance is emitted as a record of its own (which draws nothing), not
        // expanded again.
        {"instance of itself",
         fileWith(component("a", "root",
                            frame("root", "page-1", 0, 0) + ", " + instance("nested", "root", "a")),
                  instance("inst", "page-1", "a")),
         {"root", "nested", "plain"},
         4},
        {"instances of each other",
         fileWith(
             component("a", "root",
                       frame("root", "page-1", 0, 0) + ", " + instance("to-b", "root", "b")) +
                 ", " +
                 component("b", "broot",
                           frame("broot", "page-1", 0, 0) + ", " + instance("to-a", "broot", "a")),
             instance("inst", "page-1", "a")),
         {"root", "to-b", "plain"},
         4},
        // Nodes below no captured node, parented to each other or to themselves: not drawn,
        // but detached like every node the component holds.
        {"parent cycles off the root",
         fileWith(component("c", "root",
                            frame("root", "page-1", 0, 0) + ", " + frame("p", "q", 0, 0) + ", " +
                                frame("q", "p", 0, 0) + ", " + frame("self", "self", 0, 0)),
                  instance("inst", "page-1", "c")),
         {"root", "plain"},
         6},
        {"overrides of unknown ids",
         fileWith(component("c", "root", frame("root", "page-1", 100, 100) + ", " + rect),
                  instance("inst", "page-1", "c",
                           R"({"ghost": {"fill": "#000000"}, "root": {"fill": "#00FF00"}})")),
         {"root", "r", "plain"},
         4},
    };
}

TEST(ComponentFiles, BrokenComponentsOpenDrawWhatTheyCanAndLetInstancesGo) {
    for (const BrokenFile& file : brokenFiles()) {
        SCOPED_TRACE(file.name);
        auto loaded = loadDocumentText(file.text);
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        const Document document = documentOf(*loaded);
        EXPECT_EQ(idsOf(paintOrder(document, "page-1")), file.drawn);
        EXPECT_EQ(idsOf(buildPageScene(document, "page-1").paintOrder), file.drawn);

        test::TestDocumentStore store;
        store.loadDocument(loaded->nodes, loaded->camera, loaded->assets);
        EXPECT_EQ(idsOf(store.getDrawableNodes()), file.drawn);

        store.resetInstanceOverrides("inst");
        EXPECT_EQ(store.steps(), 1u);
        ASSERT_TRUE(store.at("inst").overrides);
        EXPECT_TRUE(store.at("inst").overrides->empty());

        const std::size_t nodes = store.count();
        store.detachInstance("inst");
        if (file.nodesAfterDetach == 0) {
            EXPECT_TRUE(store.has("inst"));
            EXPECT_EQ(store.count(), nodes);
            EXPECT_EQ(store.steps(), 1u);
        } else {
            EXPECT_FALSE(store.has("inst"));
            EXPECT_EQ(store.count(), file.nodesAfterDetach);
            EXPECT_EQ(store.steps(), 2u);
        }
        // Whatever the detach left, the page still draws to the end, the copies after "plain".
        const auto after = store.getDrawableNodes();
        ASSERT_GE(after.size(), file.nodesAfterDetach == 0 ? 1u : 2u);
        EXPECT_EQ(after[0]->id, "plain");
        if (file.nodesAfterDetach != 0) {
            EXPECT_EQ(after[1]->id, store.state().selectedIds.at(0));
        }
    }
}

// Overrides that name ids the component lacks change nothing; the known one still applies, in
// the drawing and in the detached copies.
TEST(ComponentFiles, OverridesOfUnknownIdsAreIgnored) {
    const BrokenFile file = brokenFiles().back();
    auto loaded = loadDocumentText(file.text);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    test::TestDocumentStore store;
    store.loadDocument(loaded->nodes, loaded->camera, loaded->assets);

    const auto drawn = store.getDrawableNodes();
    ASSERT_EQ(idsOf(drawn), file.drawn);
    EXPECT_EQ(drawn[0]->fill, "#00FF00");
    EXPECT_EQ(drawn[1]->fill, "#FF0000");
    EXPECT_EQ(drawn[1]->x, 410); // moved by (400, 200) with its root

    store.detachInstance("inst");
    const Node& root = store.at(store.state().selectedIds.at(0));
    EXPECT_EQ(root.fill, "#00FF00");
    EXPECT_EQ(root.x, 500);
    EXPECT_FALSE(store.has("ghost"));
}

} // namespace
} // namespace quorvia
