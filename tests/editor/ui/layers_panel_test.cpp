// SPDX-License-Identifier: MIT
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/layer_tree_view.h"
#include "editor/ui/layers_panel.h"
#include "editor/ui/side_panels.h"
#include "editor/ui/theme.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <cstdlib>

namespace quorvia::ui::test {
namespace {

// A node as a loaded file would describe it. With the defaults (order 0, visible, unlocked), the
// tables below give only id, type, parent, order and name.
struct Layer {
    std::string id;
    NodeType type;
    std::optional<std::string> parentId;
    double sortOrder = 0;
    std::string name;
    bool visible = true;
    bool locked = false;
};

class LayersPanelTest : public EditorFixture {
protected:
    // Puts these nodes in place as a file read from disk would, first page active.
    void load(const std::vector<Layer>& layers) {
        // Keyed by id; insertOrAssign means a repeated id replaces the earlier entry.
        OrderedMap<NodePtr> nodes;
        for (const Layer& layer : layers) {
            Node node;
            node.id = layer.id;
            node.type = layer.type;
            node.parentId = layer.parentId;
            node.sortOrder = layer.sortOrder;
            node.name = layer.name;
            node.visible = layer.visible;
            node.locked = layer.locked;
            // Only non-page nodes get a size, 40 by 30; pages keep whatever Node starts with.
            if (layer.type != NodeType::Page) {
                node.width = 40;
                node.height = 30;
            }
            nodes.insertOrAssign(layer.id, std::make_shared<const Node>(std::move(node)));
        }
        doc().loadDocument(std::move(nodes), Camera{}, Assets{});
        markClean(); // so that marking dirty shows
    }

    // page-1: a frame holding a group (with two rectangles) and a text, listed out of document
    // order by sortOrder; page-2: a frame and a star named "Rectangle star".
    void loadNested() {
        // "text" comes before "group" in this list but has the higher sortOrder (2 against 1), so
        // the tree must list group first. "empty" is a frame with no children.
        load({
            {"page-1", NodeType::Page, {}, 0, "Page 1"},
            {"frame", NodeType::Frame, "page-1", 0, "Frame"},
            {"text", NodeType::Text, "frame", 2, "Title"},
            {"group", NodeType::Group, "frame", 1, "Group"},
            {"rect-a", NodeType::Rectangle, "group", 0, "Rect A"},
            {"rect-b", NodeType::Rectangle, "group", 1, "Rect B"},
            {"empty", NodeType::Frame, "page-1", 1, "Empty frame"},
            {"page-2", NodeType::Page, {}, 1, "Page 2"},
            {"other", NodeType::Frame, "page-2", 0, "Other frame"},
            {"star", NodeType::Star, "other", 0, "Rectangle star"},
        });
    }

    // Saving to a path under the fixture marks the file clean. Tests call this between steps so
    // each dirty check covers only the last step.
    void markClean() { file().markSaved(path("layers.quorvia").toStdString(), "layers"); }

    LayersPanel* panel() const { return screen()->leftPanel()->layersPanel(); }
    LayerTreeView* tree() const { return panel()->tree(); }
    QWidget* viewport() const { return tree()->viewport(); }

    // Ids of the rows top to bottom, as the tree currently lists them, so filtering and collapsing
    // show up as shorter lists.
    std::vector<std::string> rowIds() const {
        std::vector<std::string> ids;
        for (int row = 0; row < tree()->rowCount(); ++row)
            ids.push_back(tree()->idAt(row));
        return ids;
    }
    // A point on the row's name: 24 px right of the chevron, at the row's vertical centre. It
    // avoids the chevron, whose click collapses the row instead of selecting it. An id with no row
    // fails the check but still returns a point.
    QPoint nameOf(const std::string& id) const {
        const int row = tree()->rowOf(id);
        EXPECT_GE(row, 0) << id;
        const QRect rect = tree()->rowRect(row);
        return {tree()->chevronRect(row).right() + 24, rect.center().y()};
    }
    // Sends a QMouseEvent straight to the viewport, so a move can report the left button as held,
    // as a drag needs. The event is handled before this returns.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void hover(const std::string& id) {
        send(QEvent::MouseMove, nameOf(id), Qt::NoButton, Qt::NoButton);
    }
    // Press on the source name, move 6 px down on the same row, then move to the target, all with
    // the left button held. Releasing is left to release(), so tests can read the dragged and
    // target ids mid-drag.
    void drag(const std::string& from, QPoint to) {
        send(QEvent::MouseButtonPress, nameOf(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, nameOf(from) + QPoint(0, 6), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Setting the text directly filters at once, so rows can be checked on the next line.
    void search(const QString& text) { panel()->searchField()->setText(text); }
    InlineRenameField* field() const { return tree()->renameField(); }
    // A double-click on the name opens the inline field; the assertion stops the test if editing
    // did not start.
    void startRenaming(const std::string& id) {
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, nameOf(id));
        ASSERT_TRUE(field()->isEditing());
    }
};

TEST_F(LayersPanelTest, ListsTheActivePageInSiblingOrderIndentedByDepth) {
    loadNested();
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1", "frame", "group", "rect-a", "rect-b",
                                                  "text", "empty"}));
    // The chevron's left edge is 8 + 12 × depth; for rect-b at depth 3 that is 8 + 36 = 44.
    const std::pair<const char*, int> depths[] = {
        {"page-1", 0}, {"frame", 1}, {"group", 2}, {"rect-b", 3}, {"empty", 1}};
    for (const auto& [id, depth] : depths) {
        const int row = tree()->rowOf(id);
        EXPECT_EQ(tree()->chevronRect(row).left(), 8 + 12 * depth) << id;
        EXPECT_EQ(tree()->rowRect(row).height(), LayerTreeView::RowHeight);
    }

    // Switching the active page replaces every row, page row included.
    doc().setActivePage("page-2");
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-2", "other", "star"}));
}

TEST_F(LayersPanelTest, PaintsTheSelectedRowAccentTintedAndThePageRowNever) {
    loadNested();
    doc().setSelectedIds({"page-1", "group"});
    QWidget* left = screen()->leftPanel();
    const QImage shot = left->grab().toImage();
    // Samples 3 px inside the viewport's right edge at the row's centre, away from the name and
    // icons. The point is mapped into the grabbed left-panel image.
    const auto colourAt = [&](const std::string& id) {
        const QPoint inRow(viewport()->width() - 3,
                           tree()->rowRect(tree()->rowOf(id)).center().y());
        return shot.pixelColor(viewport()->mapTo(left, inRow));
    };
    // Allows 2 per channel for rounding in the blend.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // The accent at 15 % over the panel.
    const QColor tinted(qRound(0x2C + (0x0D - 0x2C) * 0.15), qRound(0x2C + (0x99 - 0x2C) * 0.15),
                        qRound(0x2C + (0xFF - 0x2C) * 0.15));
    // Per channel this is panel + (accent − panel) × 0.15. For red, 44 + (13 − 44) × 0.15 = 39.35,
    // which rounds to 39, so the expected tint is (39, 60, 76).
    EXPECT_TRUE(near(colourAt("group"), tinted)) << colourAt("group").name().toStdString();
    // page-1 is in selectedIds yet paints as plain panel, like the unselected text row.
    EXPECT_TRUE(near(colourAt("page-1"), theme::Panel)) << colourAt("page-1").name().toStdString();
    EXPECT_TRUE(near(colourAt("text"), theme::Panel)) << colourAt("text").name().toStdString();
}

TEST_F(LayersPanelTest, ChevronsCollapseAndExpandWithTheirLabels) {
    loadNested();
    const QPoint chevron = tree()->chevronRect(tree()->rowOf("group")).center();
    EXPECT_EQ(tree()->toolTipAt(chevron), "Collapse layer");
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, chevron);
    // Collapsing the group hides rect-a and rect-b, and the chevron's tooltip flips.
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1", "frame", "group", "text", "empty"}));
    EXPECT_EQ(tree()->toolTipAt(chevron), "Expand layer");
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, chevron);
    // Expanding brings all seven rows back.
    EXPECT_EQ(tree()->rowCount(), 7);

    // The page row collapses too and carries the renaming hint on its name.
    EXPECT_EQ(tree()->toolTipAt(nameOf("page-1")), "Double-click to rename page");
    // Row 0 is the page row; collapsing it leaves only that row.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, tree()->chevronRect(0).center());
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1"}));
    EXPECT_TRUE(doc().state().selectedIds.empty()); // a chevron click selects nothing
}

TEST_F(LayersPanelTest, SearchFiltersKeepingContainersOrSaysNothingMatches) {
    loadNested();
    struct Case {
        QString typed;
        std::vector<std::string> rows; // empty: the no-match line instead of the tree
        QString line = {};
    };
    // The cases run in turn on one panel. Matching ignores case and surrounding spaces ("  RECT b
    // " finds only Rect B). Frames and groups on the active page stay listed whether or not they
    // hold a match. The final empty search restores the full tree.
    const Case cases[] = {
        // frames and groups stay, even the childless one; the text does not match
        {"rect", {"page-1", "frame", "group", "rect-a", "rect-b", "empty"}},
        {"  RECT b ", {"page-1", "frame", "group", "rect-b", "empty"}},
        // only a node of the other page matches: this page's containers, no no-match line
        {"star", {"page-1", "frame", "group", "empty"}},
        {" Nothing Here ", {}, QStringLiteral("No layers match “Nothing Here”")},
        // pages themselves are not searched
        {"page 2", {}, QStringLiteral("No layers match “page 2”")},
        {"", {"page-1", "frame", "group", "rect-a", "rect-b", "text", "empty"}},
    };
    for (const Case& c : cases) {
        search(c.typed);
        // The no-match line shows exactly when a case expects no rows, and it then quotes the
        // typed text trimmed.
        EXPECT_EQ(panel()->showsNoMatch(), c.rows.empty()) << c.typed.toStdString();
        if (c.rows.empty())
            EXPECT_EQ(panel()->noMatchLabel()->text(), c.line);
        else
            EXPECT_EQ(rowIds(), c.rows) << c.typed.toStdString();
    }
    EXPECT_EQ(panel()->searchField()->placeholderText(), "Search layers");
}

TEST_F(LayersPanelTest, SearchFollowsARenameThatChangesWhatMatches) {
    loadNested();
    doc().renameNode("rect-a", "Circle"); // renamed before any search
    search("rect");
    // -1 means the node is not listed under this filter.
    EXPECT_EQ(tree()->rowOf("rect-a"), -1);
    search("circ");
    EXPECT_NE(tree()->rowOf("rect-a"), -1);
    search("rect");
    // Renaming while a search is active filters again: "Rect title" now contains "rect".
    doc().renameNode("text", "Rect title");
    EXPECT_NE(tree()->rowOf("text"), -1);
    search("zzz");
    ASSERT_TRUE(panel()->showsNoMatch());
    doc().renameNode("text", "zzz");
    // A rename alone can end the no-match state, with no new search typed.
    EXPECT_FALSE(panel()->showsNoMatch());
    EXPECT_NE(tree()->rowOf("text"), -1);
}

TEST_F(LayersPanelTest, SelectionFollowsBothWaysThroughUndo) {
    loadNested();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, nameOf("rect-a"));
    EXPECT_EQ(doc().state().selectedIds, std::vector<std::string>{"rect-a"});
    // The page row is never selected.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, nameOf("page-1"));
    EXPECT_EQ(doc().state().selectedIds, std::vector<std::string>{"rect-a"});

    // Selected on the canvas side: the tree scrolls the first selected row into view.
    std::vector<Layer> many{{"page-1", NodeType::Page, {}, 0, "Page 1"}};
    for (int i = 0; i < 200; ++i)
        many.push_back({"r" + std::to_string(i), NodeType::Rectangle, "page-1",
                        static_cast<double>(i), "Rectangle " + std::to_string(i)});
    load(many);
    // Selected from the document side, not by a click in the tree.
    doc().selectNode("r150");
    const QRect row = tree()->rowRect(tree()->rowOf("r150"));
    // The whole row rectangle inside the viewport shows the tree scrolled to it.
    EXPECT_TRUE(viewport()->rect().contains(row)) << row.top();

    // A deletion and its undo bring the selection back to the tree.
    doc().recordHistory();
    doc().deleteSelected();
    EXPECT_EQ(tree()->rowOf("r150"), -1);
    doc().undo();
    EXPECT_NE(tree()->rowOf("r150"), -1);
    EXPECT_EQ(doc().state().selectedIds, std::vector<std::string>{"r150"});
    // After the undo, clicks in the tree still drive the selection.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, nameOf("r149"));
    EXPECT_EQ(doc().state().selectedIds, std::vector<std::string>{"r149"});
}

TEST_F(LayersPanelTest, RenamingCommitsOnEnterOrLeavingAndEscapeCancels) {
    loadNested();
    startRenaming("text");
    EXPECT_EQ(field()->editor()->text(), "Title");
    // Leading and trailing spaces are dropped on commit: "  Heading " becomes "Heading".
    field()->editor()->setText("  Heading ");
    QTest::keyClick(field()->editor(), Qt::Key_Return);
    EXPECT_EQ(node("text").name, "Heading");
    EXPECT_TRUE(file().state().dirty);
    EXPECT_FALSE(field()->isVisible());

    // Cleaned here so that the cancel below can be seen to leave the file clean.
    markClean();
    startRenaming("rect-a");
    field()->editor()->setText("Other");
    QTest::keyClick(field()->editor(), Qt::Key_Escape);
    EXPECT_EQ(node("rect-a").name, "Rect A");
    EXPECT_FALSE(file().state().dirty);

    startRenaming("rect-a");
    field()->editor()->setText("Left behind");
    // Moving focus to the search field ends editing and commits the typed name.
    panel()->searchField()->setFocus(); // leaving the field
    EXPECT_EQ(node("rect-a").name, "Left behind");

    // An empty name gives "Layer"; the page keeps its old one.
    startRenaming("group");
    field()->editor()->clear();
    QTest::keyClick(field()->editor(), Qt::Key_Return);
    EXPECT_EQ(node("group").name, "Layer");
    startRenaming("page-1");
    field()->editor()->setText("   ");
    QTest::keyClick(field()->editor(), Qt::Key_Return);
    // An all-space name leaves the page's old name in place, unlike the "Layer" fallback for the
    // group.
    EXPECT_EQ(node("page-1").name, "Page 1");
}

TEST_F(LayersPanelTest, KeysTypedWhileRenamingNeverReachTheEditorShortcuts) {
    loadNested();
    doc().selectNode("rect-a");
    startRenaming("rect-a");
    // "r", Delete and Backspace go to the rename editor only: the tool stays Move, rect-a is not
    // deleted and editing goes on.
    QTest::keyClicks(field()->editor(), "r");
    QTest::keyClick(field()->editor(), Qt::Key_Delete);
    QTest::keyClick(field()->editor(), Qt::Key_Backspace);
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Move);
    EXPECT_TRUE(doc().state().document.nodes.contains("rect-a"));
    EXPECT_TRUE(field()->isEditing());
}

TEST_F(LayersPanelTest, TheRenameFieldStartsFromTheCurrentName) {
    loadNested();
    // as when the text's content is edited on the canvas and its name follows
    doc().updateNode("text", [] {
        NodePatch patch;
        patch.name.set("Edited on canvas");
        return patch;
    }());
    startRenaming("text");
    EXPECT_EQ(field()->editor()->text(), "Edited on canvas");
}

TEST_F(LayersPanelTest, HoverButtonsToggleVisibilityAndLockAndMarkDirty) {
    loadNested();
    hover("page-1");
    EXPECT_FALSE(tree()->visibilityButton()->isVisible()); // none on the page row
    hover("rect-a");
    // Hovering a node row shows its buttons; their tooltips name the action a click would take.
    ASSERT_TRUE(tree()->visibilityButton()->isVisible());
    EXPECT_EQ(tree()->visibilityButton()->toolTip(), "Hide layer");
    EXPECT_EQ(tree()->lockButton()->toolTip(), "Lock layer");

    QTest::mouseClick(tree()->visibilityButton(), Qt::LeftButton);
    EXPECT_FALSE(node("rect-a").visible);
    EXPECT_TRUE(file().state().dirty);
    // The tooltip flips to the reverse action right after the click.
    EXPECT_EQ(tree()->visibilityButton()->toolTip(), "Show layer");
    EXPECT_NE(tree()->rowOf("rect-a"), -1); // hidden nodes stay listed

    // Cleaned between the two buttons so the lock click's own dirty mark shows.
    markClean();
    QTest::mouseClick(tree()->lockButton(), Qt::LeftButton);
    EXPECT_TRUE(node("rect-a").locked);
    EXPECT_TRUE(file().state().dirty);
    EXPECT_EQ(tree()->lockButton()->toolTip(), "Unlock layer");

    // Undo puts both back, and the labels follow.
    doc().undo();
    doc().undo();
    EXPECT_EQ(tree()->visibilityButton()->toolTip(), "Hide layer");
    EXPECT_EQ(tree()->lockButton()->toolTip(), "Lock layer");
}

TEST_F(LayersPanelTest, DroppingOntoARowInsideAGroupMovesTheNodeAboveIt) {
    loadNested();
    drag("text", nameOf("rect-b"));
    EXPECT_EQ(tree()->draggedId(), "text");
    EXPECT_EQ(tree()->dropTargetId(), "rect-b");
    release(nameOf("rect-b"));
    // Dropping on rect-b moves text into rect-b's group, just above rect-b, so it lands between
    // rect-a and rect-b.
    EXPECT_EQ(node("text").parentId, "group");
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1", "frame", "group", "rect-a", "text",
                                                  "rect-b", "empty"}));
    EXPECT_TRUE(file().state().dirty);
    // Releasing ends the drag: both ids are empty again.
    EXPECT_TRUE(tree()->draggedId().empty());
    EXPECT_TRUE(tree()->dropTargetId().empty());
}

TEST_F(LayersPanelTest, ThePageRowTakesNoDropAndEndingTheDragAnywhereClearsIt) {
    loadNested();
    // sharesStorageWith below checks the node map was never replaced at all, a stricter check than
    // equal contents.
    const auto before = doc().state().document.nodes;
    drag("rect-a", nameOf("page-1"));
    EXPECT_TRUE(tree()->dropTargetId().empty());
    release(nameOf("page-1"));
    EXPECT_TRUE(doc().state().document.nodes.sharesStorageWith(before));

    // Over itself is no target; released outside the rows, nothing moves.
    drag("rect-a", nameOf("rect-a"));
    EXPECT_TRUE(tree()->dropTargetId().empty());
    // A drag that started over itself can still move on to a valid target.
    send(QEvent::MouseMove, nameOf("text"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree()->dropTargetId(), "text");
    // Released 50 px below the viewport, outside every row: the drag ends and nothing moves.
    release(QPoint(10, viewport()->height() + 50));
    EXPECT_TRUE(tree()->draggedId().empty());
    EXPECT_TRUE(tree()->dropTargetId().empty());
    EXPECT_TRUE(doc().state().document.nodes.sharesStorageWith(before));
    EXPECT_FALSE(file().state().dirty);
}

TEST_F(LayersPanelTest, ARowBeingRenamedCannotBeDragged) {
    loadNested();
    startRenaming("rect-a");
    drag("rect-a", nameOf("text"));
    // While the row is being renamed, the press and moves start no drag, so the parent stays
    // "group".
    EXPECT_TRUE(tree()->draggedId().empty());
    release(nameOf("text"));
    EXPECT_EQ(node("rect-a").parentId, "group");
}

TEST_F(LayersPanelTest, ASecondaryClickOnANodeRowOpensTheGivenItemsAtThePointer) {
    loadNested();
    std::vector<std::string> askedFor;
    // Replaces the panel's item source and records each id it is asked for. Of the two items,
    // "First" is disabled and "Second" enabled.
    panel()->setContextMenuItems([&](const std::string& id) {
        askedFor.push_back(id);
        return std::vector<ContextMenuItem>{{QStringLiteral("First"), {}, false, [] {}},
                                            {QStringLiteral("Second"), {}, true, [] {}}};
    });
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, nameOf("page-1"));
    // A right-click on the page row never asks for items and opens no menu.
    EXPECT_TRUE(askedFor.empty());
    EXPECT_EQ(root->findChild<ContextMenu*>(), nullptr);

    const QPoint at = nameOf("rect-b");
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(askedFor, std::vector<std::string>{"rect-b"});
    auto* menu = root->findChild<ContextMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items().size(), 2u);
    EXPECT_EQ(menu->items()[1].label, "Second");
    const QPoint inWindow = viewport()->mapTo(root->window(), at);
    const QPoint box = menu->menu()->mapTo(root->window(), QPoint(0, 0));
    // The popup's top-left may sit away from the click by at most its shadow on both axes plus 2
    // px, measured as a Manhattan distance in window coordinates.
    EXPECT_LE((box - inWindow).manhattanLength(), 2 * PopupMenu::ShadowSpread + 2);
}

// "self" is its own parent, and loop-a and loop-b are each other's parent. None of them hangs from
// page-1, so none is listed, and building the tree still finishes.
TEST_F(LayersPanelTest, AParentCycleInAFileDoesNotHangTheTree) {
    load({
        {"page-1", NodeType::Page, {}, 0, "Page 1"},
        {"frame", NodeType::Frame, "page-1", 0, "Frame"},
        {"self", NodeType::Group, "self", 0, "Self"},
        {"loop-a", NodeType::Group, "loop-b", 0, "Loop A"},
        {"loop-b", NodeType::Frame, "loop-a", 0, "Loop B"},
    });
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1", "frame"}));
    search("loop");
    // The loop names match, so no no-match line shows, yet the looped nodes still get no rows.
    EXPECT_FALSE(panel()->showsNoMatch());
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"page-1", "frame"}));
}

TEST_F(LayersPanelTest, UnusualNamesStayOnOneRowOfTheSameHeight) {
    // An empty name, a 10 000-character one and two multi-byte UTF-8 names, one per rectangle.
    const std::string names[] = {
        "",
        std::string(10000, 'W'),
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d", // Hebrew
        "\xf0\x9f\x8e\xa8\xf0\x9f\x9a\x80\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"
        "\xf0\x9f\x8e\xa8\xf0\x9f\x9a\x80\xf0\x9f\x8e\xa8\xf0\x9f\x9a\x80",
    };
    std::vector<Layer> layers{{"page-1", NodeType::Page, {}, 0, "Page 1"}};
    for (int i = 0; i < 4; ++i)
        layers.push_back({"n" + std::to_string(i), NodeType::Rectangle, "page-1",
                          static_cast<double>(i), names[i]});
    load(layers);
    // The page plus four rectangles.
    ASSERT_EQ(tree()->rowCount(), 5);
    const QImage before = tree()->grab().toImage();
    // Each row starts at row × RowHeight and spans the viewport, whatever its name's length or
    // script.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(tree()->rowRect(row), QRect(0, row * LayerTreeView::RowHeight,
                                              viewport()->width(), LayerTreeView::RowHeight));
    EXPECT_LE(tree()->width(), theme::PanelWidth);
    EXPECT_FALSE(before.isNull());
    startRenaming("n1");
    // The rename field for the 10 000-character name also stays within one row's height and the
    // viewport's width.
    EXPECT_LE(field()->height(), LayerTreeView::RowHeight);
    EXPECT_LE(field()->geometry().right(), viewport()->width());
}

} // namespace
} // namespace quorvia::ui::test
