// SPDX-License-Identifier: MIT
#include "editor/document/document_store.h"
#include "editor/model/document.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// Keys are collected in iteration order, so comparing the vectors checks the order of the map as
// well as its contents.
std::vector<std::string> keysOf(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

TEST(DefaultDocument, HoldsOnePageWithItsDesktopFrame) {
    const auto document = defaultDocument();
    ASSERT_EQ(keysOf(document.nodes), (std::vector<std::string>{"page-1", "frame-1"}));

    // Only four fields are set here, so the equality below also requires that every other field of
    // the default page equals a default-constructed Node's.
    Node page;
    page.id = "page-1";
    page.type = NodeType::Page;
    page.name = "Page 1";
    page.sortOrder = 0;
    EXPECT_EQ(*document.nodes.at("page-1"), page);
    EXPECT_FALSE(document.nodes.at("page-1")->parentId.has_value());

    const Node& frame = *document.nodes.at("frame-1");
    EXPECT_EQ(frame.id, "frame-1");
    EXPECT_EQ(frame.type, NodeType::Frame);
    EXPECT_EQ(frame.name, "Desktop");
    EXPECT_EQ(frame.parentId, "page-1");
    EXPECT_TRUE(frame.visible);
    EXPECT_FALSE(frame.locked);
    EXPECT_EQ(frame.sortOrder, 1);
    EXPECT_EQ(frame.x, 120);
    EXPECT_EQ(frame.y, 80);
    EXPECT_EQ(frame.rotation, 0);
    EXPECT_EQ(frame.opacity, 1);
    EXPECT_EQ(frame.width, 1440);
    EXPECT_EQ(frame.height, 900);
    EXPECT_EQ(frame.fill, "#FFFFFF");
    EXPECT_FALSE(frame.stroke.has_value());
    // The frame defaultDocument builds must equal the one defaultFrameForPage gives for the same
    // page and id.
    EXPECT_EQ(frame, defaultFrameForPage("page-1", "frame-1"));

    EXPECT_EQ(document.activePageId, "page-1");
    EXPECT_EQ(document.camera, (Camera{0, 0, 1}));
    EXPECT_TRUE(document.components.empty());
}

TEST(DefaultDocument, CarriesTheDefaultStylesInOrder) {
    const auto document = defaultDocument();
    // The styles are compared as vectors, so their iteration order is checked as well as their
    // values.
    const std::vector<ColorStyle> colors({{"color-primary", "Primary", "#0D99FF"},
                                          {"color-surface", "Surface", "#FFFFFF"},
                                          {"color-text", "Text", "#1E1E1E"},
                                          {"color-muted", "Muted", "#8E8E8E"}});
    std::vector<ColorStyle> actualColors;
    for (const auto& [id, style] : document.colorStyles) {
        // Each map key must equal the id stored in its style.
        EXPECT_EQ(id, style.id);
        actualColors.push_back(style);
    }
    EXPECT_EQ(actualColors, colors);

    const std::vector<TextStyle> texts(
        {{"text-heading", "Heading", "Inter, sans-serif", 32, 700, 1.2, "left", "#000000"},
         {"text-body", "Body", "Inter, sans-serif", 16, 400, 1.4, "left", "#000000"},
         {"text-caption", "Caption", "Inter, sans-serif", 12, 400, 1.3, "left", "#666666"}});
    std::vector<TextStyle> actualTexts;
    for (const auto& [id, style] : document.textStyles) {
        EXPECT_EQ(id, style.id);
        actualTexts.push_back(style);
    }
    EXPECT_EQ(actualTexts, texts);
}

// Changes made to one result of defaultAssets must not show in the next: the second call still has
// 4 colour styles and no components.
TEST(DefaultDocument, EachCallGivesFreshAssets) {
    auto first = defaultAssets();
    first.colorStyles.erase("color-primary");
    first.components.insertOrAssign("component-1", Component{});
    const auto second = defaultAssets();
    EXPECT_EQ(second.colorStyles.size(), 4u);
    EXPECT_TRUE(second.components.empty());
}

TEST(DefaultDocument, ComponentsCompareTheirNodesByContent) {
    Component a;
    a.id = "component-1";
    a.nodes.insertOrAssign("frame-1",
                           std::make_shared<const Node>(defaultFrameForPage("page-1", "frame-1")));
    Component b = a;
    b.nodes.insertOrAssign("frame-1",
                           std::make_shared<const Node>(defaultFrameForPage("page-1", "frame-1")));
    // Equality looks through the pointers: two separately allocated but equal frames compare
    // equal.
    EXPECT_EQ(a, b); // equal records behind different pointers
    b.nodes.insertOrAssign("frame-1",
                           std::make_shared<const Node>(defaultFrameForPage("page-2", "frame-1")));
    // The frame's parent differs (page-2 against page-1), so the components differ.
    EXPECT_NE(a, b);
}

// Nothing selected, drawn, dragged or remembered for undo.
void expectNoEditingState(const DocumentState& state) {
    EXPECT_TRUE(state.selectedIds.empty());
    EXPECT_FALSE(state.draft);
    EXPECT_FALSE(state.marquee);
    EXPECT_TRUE(state.past.empty());
    EXPECT_TRUE(state.future.empty());
}

TEST(DocumentStore, StartsWithANewDocumentAndNothingElse) {
    DocumentStore store;
    const auto& state = store.state();
    EXPECT_EQ(keysOf(state.document.nodes), (std::vector<std::string>{"page-1", "frame-1"}));
    EXPECT_EQ(state.document.activePageId, "page-1");
    EXPECT_EQ(state.document.colorStyles.size(), 4u);
    EXPECT_EQ(state.document.textStyles.size(), 3u);
    // A new store has nothing on its clipboard either.
    EXPECT_TRUE(state.clipboard.empty());
    expectNoEditingState(state);
}

// Stands in for the editing operations that later fill the state; reset must undo all of them.
struct EditedStore : DocumentStore {
    void edit() {
        // One apply call fills every part of the state a reset must clear, plus a clipboard it
        // must keep.
        apply([](DocumentState& s) {
            s.document.nodes.erase("frame-1");
            s.document.activePageId = "page-9";
            s.document.camera = Camera{50, 60, 2};
            s.document.components.insertOrAssign("component-1", Component{});
            s.selectedIds = {"page-1"};
            s.draft = DraftShape{};
            s.marquee = Bounds{0, 0, 5, 5};
            // The clipboard holds the page-1 record, which the reset test later expects to find
            // still there.
            s.clipboard = {s.document.nodes.at("page-1")};
            s.past.emplace_back();
            s.future.emplace_back();
        });
    }
};

TEST(DocumentStore, ResetGivesANewDocumentButKeepsTheClipboard) {
    EditedStore store;
    store.edit();
    int notified = 0;
    // The subscription is taken after the edit, so the count below includes only what
    // resetDocument sends.
    auto subscription = store.subscribe([&](const DocumentState&) { ++notified; });

    store.resetDocument();

    const auto& state = store.state();
    // The reset notifies exactly once, not once per cleared part.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(keysOf(state.document.nodes), (std::vector<std::string>{"page-1", "frame-1"}));
    EXPECT_EQ(state.document.activePageId, "page-1");
    EXPECT_EQ(state.document.camera, (Camera{0, 0, 1}));
    EXPECT_EQ(state.document.components.size(), 0u);
    expectNoEditingState(state);
    // The clipboard survives the reset with the same page-1 record.
    ASSERT_EQ(state.clipboard.size(), 1u);
    EXPECT_EQ(state.clipboard[0]->id, "page-1");
}

TEST(DocumentStore, ShapeKindsHaveTheirToolNames) {
    for (const auto kind :
         {ShapeKind::Frame, ShapeKind::Rectangle, ShapeKind::Ellipse, ShapeKind::Triangle,
          ShapeKind::Polygon, ShapeKind::Star, ShapeKind::Line}) {
        // Each kind's name must parse back to that same kind.
        EXPECT_EQ(parseShapeKind(shapeKindName(kind)), kind);
    }
    EXPECT_EQ(shapeKindName(ShapeKind::Triangle), "triangle");
    // A name that is not a tool gives an empty result.
    EXPECT_FALSE(parseShapeKind("hexagon"));
}

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {

TEST(DocumentStore, LoadingPutsTheFileInPlaceAndKeepsTheClipboard) {
    EditedStore store;
    store.edit();
    OrderedMap<NodePtr> nodes;
    auto page = [](std::string id, double sortOrder) {
        Node node;
        node.id = std::move(id);
        node.type = NodeType::Page;
        node.sortOrder = sortOrder;
        return std::make_shared<const Node>(std::move(node));
    };
    // page-b goes in first with sortOrder 3, and page-a second with 1.
    nodes.insertOrAssign("page-b", page("page-b", 3));
    nodes.insertOrAssign("page-a", page("page-a", 1));

    store.loadDocument(nodes, Camera{1, 2, 3}, defaultAssets());

    const auto& state = store.state();
    // The loaded nodes keep the order they were inserted in.
    EXPECT_EQ(keysOf(state.document.nodes), (std::vector<std::string>{"page-b", "page-a"}));
    // The active page is page-a, not the first key; of the two pages it has the lower sortOrder, 1
    // against 3.
    EXPECT_EQ(state.document.activePageId, "page-a");
    EXPECT_EQ(state.document.camera, (Camera{1, 2, 3}));
    EXPECT_EQ(state.document.colorStyles.size(), 4u);
    EXPECT_EQ(state.document.components.size(), 0u);
    expectNoEditingState(state);
    // The page copied to the clipboard by edit() is still there after the load.
    EXPECT_EQ(state.clipboard.size(), 1u);
}

} // namespace
} // namespace quorvia
