// SPDX-License-Identifier: MIT
// Copy and paste through the internal and the system clipboard, and the canvas context menu.
#include "editor/ui/clipboard_commands.h"
#include "editor/ui/context_menu.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoroTask>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>

namespace quorvia::ui::test {
namespace {

// The system clipboard is cleared before each test, so text left by an earlier test cannot be
// pasted.
class Clipboard : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    QString systemText() const { return QGuiApplication::clipboard()->text(); }
};

TEST_F(Clipboard, CopyFillsBothClipboardsAndPasteAfterNewLandsOnTheActivePage) {
    // On a second page, which the new document will not have.
    doc().addPage();
    const std::string id = addRectangle(10, 20);
    const std::string name = node(id).name;
    const std::string oldPage = activePage();
    doc().setSelectedIds({id});
    // Copying does not mark the document dirty. The system text is the "quorvia:" prefix followed
    // by JSON with version 1.
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(file().state().dirty);
    ASSERT_EQ(doc().state().clipboard.size(), 1u);
    EXPECT_TRUE(systemText().startsWith("quorvia:{\"version\":1,\"nodes\":[{"))
        << systemText().toStdString();

    // Marking the document saved makes it clean before New is run.
    file().markSaved(path("a.quorvia").toStdString(), "a");
    clickRow(openMenu(FileMenu), "New");
    // New takes effect after the click returns, so the test polls until the old page has gone from
    // the document.
    ASSERT_TRUE(waitUntil([&] { return !doc().state().document.nodes.contains(oldPage); }));

    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc().state().selectedIds.size(), 1u);
    const Node& pasted = node(doc().state().selectedIds[0]);
    EXPECT_EQ(pasted.parentId, activePage());
    EXPECT_EQ(pasted.name, name + " copy");
    // The paste is offset from the copied rectangle at (10, 20) by 16 on each axis, which gives
    // (26, 36).
    EXPECT_DOUBLE_EQ(pasted.x, 26);
    EXPECT_DOUBLE_EQ(pasted.y, 36);
    EXPECT_TRUE(file().state().dirty);
}

TEST_F(Clipboard, CopyWithNothingSelectedEmptiesOnlyTheInternalClipboard) {
    const std::string id = addRectangle(0, 0);
    doc().setSelectedIds({id});
    copySelected(ctx());
    const QString copied = systemText();
    doc().clearSelection();
    copySelected(ctx());
    EXPECT_TRUE(doc().state().clipboard.empty());
    EXPECT_EQ(systemText(), copied);
}

TEST_F(Clipboard, SystemClipboardPastesOnlyOurOwnText) {
    // Text copied by another Quorvia window: a rectangle whose parent is not in this document.
    Node other;
    other.id = "rect-elsewhere";
    other.type = NodeType::Rectangle;
    other.name = "Card";
    other.parentId = "page-elsewhere";
    other.x = 0;
    other.y = 0;
    other.width = 20;
    other.height = 10;
    // Builds clipboard text for a node whose parent page does not exist here, standing for text
    // copied in another window.
    const QString ours =
        QString::fromStdString(clipboardText({std::make_shared<const Node>(other)}));

    const struct {
        const char* name;
        QString text;
        bool pastes;
    } cases[] = {
        {"plain text", "hello", false},
        {"our prefix on broken JSON", "quorvia:{\"version\":1,\"nodes\":[", false},
        {"our prefix with no nodes", "quorvia:{\"version\":1,\"nodes\":[]}", false},
        {"nodes without our prefix", ours.mid(8), false},
        {"nodes from another window", ours, true},
    };
    for (const auto& c : cases) {
        // Saving again in each pass resets the dirty flag, so each case's dirty check reflects
        // that case alone.
        file().markSaved(path("a.quorvia").toStdString(), "a");
        QGuiApplication::clipboard()->setText(c.text);
        const auto before = nodeCount();
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(nodeCount(), before + (c.pastes ? 1 : 0)) << c.name;
        EXPECT_EQ(file().state().dirty, c.pastes) << c.name;
    }
    // Only the last case pasted. Its node is renamed "Card copy" and moved onto the active page,
    // because its own parent is not in this document.
    const Node& pasted = node(doc().state().selectedIds.at(0));
    EXPECT_EQ(pasted.name, "Card copy");
    EXPECT_EQ(pasted.parentId, activePage());
}

TEST_F(Clipboard, TheInternalClipboardWinsOverTheSystemOne) {
    const std::string id = addRectangle(0, 0);
    doc().setSelectedIds({id});
    copySelected(ctx());
    QGuiApplication::clipboard()->setText("something newer from another program");
    // waitFor runs the paste coroutine to completion. The internal clipboard is used even though
    // the system text is newer.
    ASSERT_TRUE(QCoro::waitFor(pasteFromClipboard(ctx())));
    EXPECT_EQ(node(doc().state().selectedIds.at(0)).name, node(id).name + " copy");
}

class CanvasMenu : public EditorFixture {
protected:
    // paste is the world point a Paste from this menu is handed. It defaults to a
    // value-initialised Point.
    ContextMenu* openAt(QPoint position, Point paste = {}) {
        return ContextMenu::open(screen()->canvas(), position,
                                 canvasContextMenuItems(*screen()->commands(), paste));
    }
    static std::vector<bool> enabled(const ContextMenu* menu) {
        std::vector<bool> result;
        for (const auto& row : menu->menu()->rows())
            result.push_back(row.enabled);
        return result;
    }
    // A closed menu is hidden at once and deleted on a later turn of the event loop.
    static bool isClosed(const QPointer<ContextMenu>& menu) { return !menu || menu->isHidden(); }
};

TEST_F(CanvasMenu, OnlyPasteIsEnabledWithoutASelection) {
    ContextMenu* menu = openAt({500, 300});
    QStringList labels, shortcuts;
    for (const auto& row : menu->menu()->rows()) {
        labels << row.label;
        shortcuts << row.shortcut;
    }
    EXPECT_EQ(labels, (QStringList{"Copy", "Paste", "Duplicate", "Delete"}));
    // Delete shows no shortcut text.
    EXPECT_EQ(shortcuts, (QStringList{"⌘C", "⌘V", "⌘D", ""}));
    EXPECT_EQ(enabled(menu), (std::vector<bool>{false, true, false, false}));
    // The box opens with its top-left corner at the pointer.
    EXPECT_EQ(menu->menu()->mapTo(root.get(), QPoint(0, 0)), QPoint(500, 300));
    // The box is at least 180 pixels wide.
    EXPECT_GE(menu->menu()->width(), 180);

    // A disabled item ignores the click and the menu stays.
    clickRow(menu->menu(), "Delete");
    EXPECT_TRUE(menu->isVisible());
    menu->closeMenu();

    const std::string id = addRectangle(0, 0);
    doc().setSelectedIds({id});
    EXPECT_EQ(enabled(openAt({10, 10})), (std::vector<bool>{true, true, true, true}));
}

TEST_F(CanvasMenu, AnItemRunsThenTheMenuCloses) {
    const std::string id = addRectangle(0, 0);
    doc().setSelectedIds({id});
    QPointer<ContextMenu> menu = openAt({400, 400});
    QSignalSpy closed(menu.data(), &ContextMenu::closed);
    clickRow(menu->menu(), "Delete");
    EXPECT_FALSE(doc().state().document.nodes.contains(id));
    EXPECT_TRUE(file().state().dirty);
    // Running an item emits closed exactly once.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(isClosed(menu));
}

TEST_F(CanvasMenu, PasteCentresNodesFromElsewhereOnTheGivenPoint) {
    Node card;
    card.id = "card";
    card.type = NodeType::Rectangle;
    card.name = "Card";
    card.width = 20;
    card.height = 10;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(clipboardText({std::make_shared<const Node>(card)})));
    copySelected(ctx()); // nothing selected: the internal clipboard is empty
    clickRow(openAt({300, 300}, Point{500, 250})->menu(), "Paste");
    const Node& pasted = node(doc().state().selectedIds.at(0));
    // The pasted node is centred on (500, 250): a 20×10 card lands at x = 490 and y = 245.
    EXPECT_DOUBLE_EQ(pasted.x + *pasted.width / 2, 500);
    EXPECT_DOUBLE_EQ(pasted.y + *pasted.height / 2, 250);
    EXPECT_TRUE(file().state().dirty);
}

TEST_F(CanvasMenu, ARightClickOnTheCanvasOpensItThere) {
    ASSERT_EQ(root->findChildren<ContextMenu*>().size(), 0);
    CanvasView* canvas = screen()->canvas();
    const QPoint at(400, 300);
    // A mouse context-menu event sent to the canvas opens exactly one menu, with its box corner at
    // the event position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &event);
    const auto menus = root->findChildren<ContextMenu*>();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_TRUE(menus.front()->isVisible());
    EXPECT_EQ(menus.front()->menu()->mapTo(root.get(), QPoint(0, 0)),
              canvas->mapTo(root.get(), at));
}

TEST_F(CanvasMenu, OutsideClicksRightClicksAndEscape) {
    // A right click on the menu itself does nothing.
    QPointer<ContextMenu> menu = openAt({200, 200});
    // A right click on the Paste row, row 1, runs nothing and leaves the menu open.
    QTest::mouseClick(menu->menu(), Qt::RightButton, Qt::NoModifier,
                      menu->menu()->rowRect(1).center());
    EXPECT_FALSE(isClosed(menu));

    // Any press beside the box closes it without running anything.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(900, 700));
    EXPECT_TRUE(isClosed(menu));

    menu = openAt({200, 200});
    QTest::mouseClick(menu, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(isClosed(menu));

    menu = openAt({200, 200});
    // The opened menu takes keyboard focus, so Escape reaches it.
    EXPECT_EQ(root->focusWidget(), menu->menu());
    QTest::keyClick(root->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(isClosed(menu));
    // No item ran: the node count stays at 2 and the document is still clean.
    EXPECT_EQ(nodeCount(), 2u);
    EXPECT_FALSE(file().state().dirty);
}

TEST_F(CanvasMenu, OpeningASecondMenuClosesTheFirstAndTheBoxStaysInTheWindow) {
    QPointer<ContextMenu> first = openAt({100, 100});
    // Opened near the bottom-right corner at (1430, 890), the second box is moved so that all of
    // it stays inside the window.
    ContextMenu* second = openAt({1430, 890});
    EXPECT_TRUE(isClosed(first));
    EXPECT_TRUE(second->isVisible());
    const QRect box(second->menu()->mapTo(root.get(), QPoint(0, 0)), second->menu()->size());
    EXPECT_TRUE(root->rect().contains(box));
}

} // namespace
} // namespace quorvia::ui::test
