// SPDX-License-Identifier: MIT
#include "editor/model/node.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

// Each listed type has a non-empty name that parses back to the same type. Parsing matches names
// exactly, so a capitalised "Rectangle", an unlisted word and the empty text all give Unknown.
TEST(NodeType, NamesRoundTripAndUnknownTextsStayUnknown) {
    const NodeType all[] = {NodeType::Page,      NodeType::Frame,   NodeType::Group,
                            NodeType::Rectangle, NodeType::Ellipse, NodeType::Polygon,
                            NodeType::Star,      NodeType::Vector,  NodeType::Image,
                            NodeType::Line,      NodeType::Text,    NodeType::Instance};
    for (const auto type : all) {
        const auto name = nodeTypeName(type);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(parseNodeType(name), type) << name;
    }
    EXPECT_EQ(nodeTypeName(NodeType::Rectangle), "rectangle");
    EXPECT_EQ(parseNodeType("Rectangle"), NodeType::Unknown);
    EXPECT_EQ(parseNodeType("triangle"), NodeType::Unknown);
    EXPECT_EQ(parseNodeType(""), NodeType::Unknown);

    // A node with only unknownTypeName set reports that kept text through typeText instead of a
    // name from its type.
    Node blob;
    blob.unknownTypeName = "blob";
    EXPECT_EQ(typeText(blob), "blob");
}

// The base for the patch tests has x = 10, fill and stroke set, and opacity left at its default of
// 1.
Node rectangle() {
    Node node;
    node.id = "rect-1";
    node.type = NodeType::Rectangle;
    node.name = "Rectangle 1";
    node.parentId = "page-1";
    node.x = 10;
    node.width = 100;
    node.height = 50;
    node.fill = "#0D99FF";
    node.stroke = "#FFFFFF";
    return node;
}

// Each patch field either sets a value, removes it, or is left untouched; the checks below cover
// all three outcomes.
TEST(NodePatch, SetsRemovesAndLeavesFields) {
    NodePatch patch;
    patch.fill.set("#FF0000");
    patch.stroke.remove();
    patch.x.set(42);
    patch.opacity.remove(); // a field every node has goes back to its default
    patch.parentId.remove();
    patch.fillGradient.set(FillGradient{"#000000", "#FFFFFF", 45});
    patch.extra.push_back({"futureField", "[1,2]"});

    Node base = rectangle();
    // Opacity is moved off its default here so that the patch's removal, which restores 1, shows
    // up in the result.
    base.opacity = 0.5;
    const Node patched = applyPatch(base, patch);

    EXPECT_EQ(patched.fill, "#FF0000");
    EXPECT_FALSE(patched.stroke.has_value());
    EXPECT_EQ(patched.x, 42);
    EXPECT_EQ(patched.opacity, 1);
    EXPECT_FALSE(patched.parentId.has_value());
    EXPECT_EQ(patched.fillGradient, (FillGradient{"#000000", "#FFFFFF", 45}));
    ASSERT_EQ(patched.extra.size(), 1u);
    EXPECT_EQ(patched.extra[0].json, "[1,2]");
    // Everything the patch left alone is as it was.
    EXPECT_EQ(patched.width, 100);
    EXPECT_EQ(patched.name, "Rectangle 1");
    // applyPatch returns a new node and leaves the base it was given unchanged.
    EXPECT_EQ(base.fill, "#0D99FF");

    EXPECT_TRUE(NodePatch{}.empty());
    EXPECT_FALSE(patch.empty());
    // An empty patch reports itself empty and gives back a node equal to the base.
    EXPECT_EQ(applyPatch(base, NodePatch{}), base);
}

// Setting a known type clears the kept unknown text, so typeText gives the new type's name,
// "frame", not "blob".
TEST(NodePatch, SettingAKnownTypeDropsTheKeptUnknownText) {
    Node node;
    node.unknownTypeName = "blob";
    NodePatch patch;
    patch.type.set(NodeType::Frame);
    const auto patched = applyPatch(node, patch);
    EXPECT_EQ(patched.type, NodeType::Frame);
    EXPECT_EQ(typeText(patched), "frame");
}

TEST(NodePatch, ExtraKeysReplaceInPlace) {
    Node node;
    node.extra = {{"a", "1"}, {"b", "2"}};
    NodePatch patch;
    // A patched key replaces the existing entry at its position and new keys are appended: a
    // becomes 10 and stays first, b is kept, c goes last.
    patch.extra = {{"a", "10"}, {"c", "3"}};
    EXPECT_EQ(applyPatch(node, patch).extra,
              (std::vector<RawMember>{{"a", "10"}, {"b", "2"}, {"c", "3"}}));
}

// For each field, a set or remove in `over` wins. A field that `over` leaves alone keeps base's
// change, as stroke does here.
TEST(NodePatch, MergeLetsTheLaterChangeWin) {
    NodePatch base;
    base.fill.set("#111111");
    base.stroke.set("#222222");
    base.fillGradient.set(FillGradient{});
    NodePatch over;
    over.fill.set("#333333");
    over.fillGradient.remove();

    const auto merged = mergePatch(base, over);
    EXPECT_EQ(merged.fill.value, "#333333");
    EXPECT_TRUE(merged.stroke.isSet());
    EXPECT_EQ(merged.stroke.value, "#222222");
    EXPECT_TRUE(merged.fillGradient.isRemove());

    // Applying the merge equals applying both in turn.
    const Node node = rectangle();
    // Merging must agree with applying base first and then over to the same node.
    EXPECT_EQ(applyPatch(node, merged), applyPatch(applyPatch(node, base), over));
}

// findOverride returns a pointer to the patch kept for a component node id, or nullptr when no
// entry has that id.
TEST(Overrides, FindByComponentNodeId) {
    NodePatch red;
    red.fill.set("#FF0000");
    const Overrides overrides{{"frame-a", red}, {"rect-b", NodePatch{}}};
    ASSERT_NE(findOverride(overrides, "frame-a"), nullptr);
    EXPECT_EQ(findOverride(overrides, "frame-a")->fill.value, "#FF0000");
    EXPECT_EQ(findOverride(overrides, "missing"), nullptr);
}

} // namespace
} // namespace quorvia
