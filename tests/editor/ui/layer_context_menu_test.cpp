// SPDX-License-Identifier: MIT
// The layer tree's right-click menu: what it selects, which rows it offers and what they do.
#include "editor/ui/layer_context_menu.h"
#include "editor/ui/layer_tree_view.h"
#include "editor/ui/layers_panel.h"
#include "editor/ui/side_panels.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QPointer>

namespace quorvia::ui::test {
namespace {

// Fixture whose helpers open the layer menu with the items that layerContextMenuItems builds, then
// read its rows back column by column.
class LayerMenu : public EditorFixture {
protected:
    // The point {300, 200} only places the popup on the canvas. The rows come from the command set
    // and the node id alone, and each call opens a new menu.
    ContextMenu* openFor(const std::string& id) {
        return ContextMenu::open(screen()->canvas(), {300, 200},
                                 layerContextMenuItems(*screen()->commands(), id));
    }
    // Takes a pointer to a QString member of PopupRow, so one helper reads either labels or
    // shortcuts. The result lists rows in the menu's order, so its indexes match the label list.
    static QStringList column(const ContextMenu* menu, QString PopupRow::*field) {
        QStringList out;
        for (const auto& row : menu->menu()->rows())
            out << row.*field;
        return out;
    }
    // One flag per row, in row order, so a vector literal can state at once which rows are
    // disabled.
    static std::vector<bool> enabled(const ContextMenu* menu) {
        std::vector<bool> out;
        for (const auto& row : menu->menu()->rows())
            out.push_back(row.enabled);
        return out;
    }
    // Read right after a menu opens, this shows whether opening it changed the selection.
    std::vector<std::string> selected() const { return doc().state().selectedIds; }
};

TEST_F(LayerMenu, AnUnlockedLayerIsSelectedAndOffersEveryRow) {
    const std::string other = addRectangle(300, 300);
    const std::string shape = addRectangle(100, 100);
    // Another layer is selected first, so the check below shows the menu replaces the selection
    // with the clicked node rather than adding to it.
    doc().selectNode(other);
    ContextMenu* menu = openFor(shape);
    EXPECT_EQ(selected(), std::vector<std::string>{shape});
    EXPECT_EQ(column(menu, &PopupRow::label),
              (QStringList{"Copy", "Paste", "Duplicate", "Bring Forward", "Send Backward", "Hide",
                           "Lock", "Delete"}));
    // Only the first three rows carry shortcuts. The other five are empty strings, which keeps
    // this list aligned with the eight labels.
    EXPECT_EQ(column(menu, &PopupRow::shortcut),
              (QStringList{"⌘C", "⌘V", "⌘D", "", "", "", "", ""}));
    EXPECT_EQ(enabled(menu), std::vector<bool>(8, true));

    clickRow(menu->menu(), "Hide");
    EXPECT_FALSE(node(shape).visible);
    EXPECT_TRUE(file().state().dirty);
    // Hidden now, so the next menu offers Show.
    ContextMenu* again = openFor(shape);
    // Index 5 is the visibility row, after Copy, Paste, Duplicate, Bring Forward and Send
    // Backward.
    EXPECT_EQ(column(again, &PopupRow::label)[5], "Show");
    again->closeMenu();
}

// A locked layer still gets a menu, but with some rows disabled, and opening it leaves the
// selection untouched.
TEST_F(LayerMenu, ALockedLayerLeavesNothingSelectedAndItsDeleteDeletesNothing) {
    const std::string shape = addRectangle(100, 100);
    doc().toggleLock(shape);
    const std::size_t before = nodeCount();
    ContextMenu* menu = openFor(shape);
    EXPECT_TRUE(selected().empty());
    // Index 6 is the lock row, right after the visibility row.
    EXPECT_EQ(column(menu, &PopupRow::label)[6], "Unlock");
    // For a locked layer only Copy (index 0) and Duplicate (index 2) are disabled; Delete stays
    // enabled.
    EXPECT_EQ(enabled(menu), (std::vector<bool>{false, true, false, true, true, true, true, true}));
    // The enabled Delete row runs, yet the node count is unchanged and the file stays clean.
    clickRow(menu->menu(), "Delete");
    EXPECT_EQ(nodeCount(), before);
    EXPECT_FALSE(file().state().dirty);
}

TEST_F(LayerMenu, OrderRowsMoveTheLayerOneStepAndDuplicateCopiesIt) {
    const std::string back = addRectangle(100, 100);
    const std::string front = addRectangle(120, 120);
    // A higher sortOrder means nearer the front; a missing order counts as 0.
    const auto inFront = [&](const std::string& a, const std::string& b) {
        return node(a).sortOrder.value_or(0) > node(b).sortOrder.value_or(0);
    };
    // The rectangle added second starts in front, which the order rows below then swap twice.
    ASSERT_TRUE(inFront(front, back));
    clickRow(openFor(back)->menu(), "Bring Forward");
    EXPECT_TRUE(inFront(back, front));
    EXPECT_TRUE(file().state().dirty);
    clickRow(openFor(back)->menu(), "Send Backward");
    EXPECT_TRUE(inFront(front, back));

    const std::size_t before = nodeCount();
    // Duplicate adds exactly one node, and the single undo below removes it again.
    clickRow(openFor(back)->menu(), "Duplicate");
    EXPECT_EQ(nodeCount(), before + 1);
    // Undo takes each row back as one step.
    doc().undo();
    EXPECT_EQ(nodeCount(), before);
}

TEST_F(LayerMenu, ASecondaryClickOnALayerRowOpensIt) {
    const std::string shape = addRectangle(100, 100);
    LayerTreeView* tree = screen()->leftPanel()->layersPanel()->tree();
    // The tree row appears only once the panel lists the new node, so the test waits for it before
    // taking its rectangle.
    ASSERT_TRUE(waitUntil([&] { return tree->rowOf(shape) >= 0; }));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                      tree->rowRect(tree->rowOf(shape)).center());
    auto* menu = root->findChild<ContextMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(column(menu, &PopupRow::label).first(), "Copy");
    // A secondary click on the row selects the node as well as opening the menu.
    EXPECT_EQ(selected(), std::vector<std::string>{shape});
    menu->closeMenu();
}

TEST_F(LayerMenu, PagesAndMissingNodesHaveNoMenu) {
    // For the page id and an unknown id no items are built, so no menu can open.
    EXPECT_TRUE(layerContextMenuItems(*screen()->commands(), activePage()).empty());
    EXPECT_TRUE(layerContextMenuItems(*screen()->commands(), "no-such-node").empty());
}

TEST_F(LayerMenu, FramesAndInstancesOfferTheirComponentRows) {
    const std::string frame = addShape(ShapeKind::Frame, 100, 100, 200, 100);
    ContextMenu* frameMenu = openFor(frame);
    // A frame gets nine rows: Create Component sits between Duplicate and Bring Forward.
    EXPECT_EQ(column(frameMenu, &PopupRow::label),
              (QStringList{"Copy", "Paste", "Duplicate", "Create Component", "Bring Forward",
                           "Send Backward", "Hide", "Lock", "Delete"}));
    clickRow(frameMenu->menu(), "Create Component");
    ASSERT_EQ(doc().state().document.components.size(), 1u);
    EXPECT_TRUE(file().state().dirty);
    // The only component's key is its id, which createInstance needs below.
    const std::string componentId = doc().state().document.components.begin()->first;

    doc().clearSelection();
    // The instance is placed at x 500, which the detached copy must keep.
    const std::string instance = doc().createInstance(componentId, {500, 300}).value();
    // A red fill gives the instance an override, so Reset Overrides has something to clear.
    NodePatch red;
    red.fill.set("#FF0000");
    doc().updateNode(instance, red);
    ContextMenu* instanceMenu = openFor(instance);
    // Rows 3 and 4 are where a frame shows Create Component; an instance shows its two component
    // rows there.
    EXPECT_EQ(column(instanceMenu, &PopupRow::label).mid(3, 2),
              (QStringList{"Detach Instance", "Reset Overrides"}));
    clickRow(instanceMenu->menu(), "Reset Overrides");
    EXPECT_TRUE(node(instance).overrides->empty());

    // Detaching removes the instance id and selects a Frame in its place, which the next lines
    // read back.
    clickRow(openFor(instance)->menu(), "Detach Instance");
    EXPECT_FALSE(doc().state().document.nodes.contains(instance));
    const NodePtr copy = doc().getSelectedNode();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, NodeType::Frame);
    EXPECT_EQ(copy->x, 500);

    // A rectangle offers neither.
    ContextMenu* rectangleMenu = openFor(addRectangle(10, 10));
    EXPECT_FALSE(column(rectangleMenu, &PopupRow::label).contains("Create Component"));
    EXPECT_FALSE(column(rectangleMenu, &PopupRow::label).contains("Detach Instance"));
    rectangleMenu->closeMenu();
}

} // namespace
} // namespace quorvia::ui::test
