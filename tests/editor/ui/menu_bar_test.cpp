// SPDX-License-Identifier: MIT
// The menu bar's menus and the commands behind their rows, driven by clicks on the real widgets.
#include "editor/canvas/text_overlay.h"
#include "editor/document/document_file.h"
#include "editor/document/recent_files.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <functional>

namespace quorvia::ui::test {
namespace {

// Fixture helpers for reading popup rows and for writing document files that the file flows can
// open.
class Menus : public EditorFixture {
protected:
    // Looks up each label's row through rowOf and reports its enabled flag in the given label
    // order. at() throws if a row index is out of range.
    std::vector<bool> enabledRows(PopupMenu* popup, const QStringList& labels) {
        std::vector<bool> enabled;
        for (const QString& label : labels)
            enabled.push_back(
                popup->rows().at(static_cast<std::size_t>(rowOf(popup, label))).enabled);
        return enabled;
    }

    void writeDocument(const QString& filePath, const std::string& name) {
        // Writes a default document under the given display name, so a recent entry has a real
        // file to load. A failed open stops the helper.
        QFile out(filePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(serializeDocument(defaultDocument(), name)));
    }
};

TEST_F(Menus, TitlesComeInOrderAndEachMenuListsItsRows) {
    // The expected titles, row labels and shortcut texts for each menu, in menu order. An empty
    // shortcut means the row shows none.
    const struct {
        const char* title;
        QStringList labels;
        QStringList shortcuts;
    } menus[] = {
        {"File",
         {"New", "Open…", "Save", "Save As…", "Import Image…", "Export PNG (1x)", "Export PNG (2x)",
          "Export PNG (3x)", "Export SVG…"},
         {"⌘N", "⌘O", "⌘S", "⇧⌘S", "", "", "", "", ""}},
        {"Edit", {"Undo", "Redo", "Duplicate", "Copy", "Paste"}, {"⌘Z", "⇧⌘Z", "⌘D", "⌘C", "⌘V"}},
        {"View", {"Zoom to Selection", "Zoom to Fit"}, {"⇧1", "⇧0"}},
        {"Object",
         {"Group", "Ungroup", "Create Component", "Detach Instance"},
         {"⌘G", "⇧⌘G", "", ""}},
        {"Help", {"Keyboard Shortcuts…"}, {"⌘?"}},
    };
    // Indexes 0 to 4 match the five entries of the table.
    for (int i = 0; i < 5; ++i) {
        const auto& menu = menus[i];
        EXPECT_EQ(menuBar()->menuTitle(i)->text(), menu.title);
        // Each menu is opened in turn. A null popup ends the whole test, since ASSERT returns from
        // the test body.
        PopupMenu* popup = openMenu(i);
        ASSERT_TRUE(popup) << menu.title;
        QStringList labels, shortcuts;
        for (const auto& row : popup->rows()) {
            labels << row.label;
            shortcuts << row.shortcut;
        }
        EXPECT_EQ(labels, menu.labels) << menu.title;
        EXPECT_EQ(shortcuts, menu.shortcuts) << menu.title;
        // Each popup is at least PopupMenu::MinimumWidth wide.
        EXPECT_GE(popup->width(), PopupMenu::MinimumWidth);
        // Dropped 4 px below its title.
        const QPoint title = menuBar()->menuTitle(i)->mapTo(root.get(), QPoint(0, 0));
        EXPECT_EQ(popup->mapTo(root.get(), QPoint(0, 0)),
                  title + QPoint(0, menuBar()->menuTitle(i)->height() + 4));
    }
}

TEST_F(Menus, EditRowsFollowTheSelectionAndTheHistory) {
    const QStringList labels{"Undo", "Redo", "Duplicate", "Copy", "Paste"};
    PopupMenu* popup = openMenu(EditMenu);
    // With an empty history and nothing selected, only Paste is enabled, even though the clipboard
    // holds nothing.
    EXPECT_EQ(enabledRows(popup, labels), (std::vector<bool>{false, false, false, false, true}));

    // While the menu is open its rows follow the stores.
    const std::string id = addRectangle(10, 10);
    doc().setSelectedIds({id});
    // The add gives Undo, and selecting the rectangle enables Duplicate and Copy, all without
    // reopening the menu.
    EXPECT_EQ(enabledRows(popup, labels), (std::vector<bool>{true, false, true, true, true}));
    doc().undo();
    // Undo removes the rectangle, so the rows that need a selection turn off and Redo turns on.
    EXPECT_EQ(enabledRows(popup, labels), (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(Menus, OneMenuAtATimeAndEveryWayOfClosingIt) {
    openMenu(FileMenu);
    EXPECT_EQ(menuBar()->openMenu(), FileMenu);
    EXPECT_TRUE(menuBar()->menuTitle(FileMenu)->isChecked());
    // Nothing of the open menu (its shadow included) covers a title.
    for (int i = FileMenu; i <= HelpMenu; ++i) {
        QToolButton* title = menuBar()->menuTitle(i);
        for (const QPoint at : {title->rect().center(), title->rect().bottomLeft()})
            EXPECT_EQ(root->childAt(title->mapTo(root.get(), at)), title) << i;
    }

    // Another title switches; the open title again closes.
    openMenu(EditMenu);
    EXPECT_EQ(menuBar()->openMenu(), EditMenu);
    EXPECT_FALSE(menuBar()->menuTitle(FileMenu)->isChecked());
    // After switching, only one popup remains under the root: the old one is gone.
    EXPECT_EQ(root->findChildren<PopupMenu*>().size(), 1);
    QTest::mouseClick(menuBar()->menuTitle(EditMenu), Qt::LeftButton);
    EXPECT_FALSE(menuBar()->openMenu());
    EXPECT_FALSE(menuBar()->menuTitle(EditMenu)->isChecked());

    // A click beside the menu lands on the layer, closes it and reaches nothing else.
    openMenu(ViewMenu);
    const QPoint onCanvas = screen()->canvas()->mapTo(root.get(), QPoint(300, 300));
    // The point lies on the canvas, yet the top child there is the click-away layer while a menu
    // is open.
    auto* layer = qobject_cast<ClickAwayLayer*>(root->childAt(onCanvas));
    ASSERT_TRUE(layer) << "the canvas is not covered";
    // Counts view requests from the screen; the click on the layer must produce none.
    QSignalSpy views(screen(), &EditorScreen::viewRequested);
    // The click position is mapped back into the layer's own coordinates.
    QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, layer->mapFrom(root.get(), onCanvas));
    EXPECT_FALSE(menuBar()->openMenu());
    EXPECT_EQ(views.count(), 0);

    // Escape: the open menu holds the focus, so the key reaches it.
    PopupMenu* popup = openMenu(ObjectMenu);
    ASSERT_TRUE(popup);
    // The popup takes focus when it opens, so Escape sent to the focus widget reaches it.
    EXPECT_EQ(root->focusWidget(), popup);
    QTest::keyClick(root->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(menuBar()->openMenu());
}

TEST_F(Menus, ChoosingARowClosesTheMenuThenRunsIt) {
    const std::string id = addRectangle(10, 10);
    doc().setSelectedIds({id});
    const auto before = nodeCount();
    // After the click the menu is already closed, the duplicate adds one node, and the document is
    // dirty.
    clickRow(openMenu(EditMenu), "Duplicate");
    EXPECT_FALSE(menuBar()->openMenu());
    EXPECT_EQ(nodeCount(), before + 1);
    EXPECT_TRUE(file().state().dirty);

    // View commands arrive as viewRequested signals carrying a string id as the first argument,
    // one per row.
    QSignalSpy views(screen(), &EditorScreen::viewRequested);
    clickRow(openMenu(ViewMenu), "Zoom to Selection");
    clickRow(openMenu(ViewMenu), "Zoom to Fit");
    ASSERT_EQ(views.count(), 2);
    EXPECT_EQ(views.at(0).at(0).toString(), "zoom-selection");
    EXPECT_EQ(views.at(1).at(0).toString(), "zoom-fit");

    clickRow(openMenu(HelpMenu), "Keyboard Shortcuts…");
    // The help row opens the shortcuts sheet through the UI store.
    EXPECT_TRUE(ui().state().shortcutsOpen);
}

TEST_F(Menus, DisabledRowsDoNothingAndKeepTheMenuOpen) {
    PopupMenu* popup = openMenu(EditMenu);
    // Both rows are disabled here. Clicking them leaves the Edit menu open, the clipboard empty
    // and the document clean.
    clickRow(popup, "Copy");
    clickRow(popup, "Undo");
    EXPECT_EQ(menuBar()->openMenu(), EditMenu);
    EXPECT_TRUE(doc().state().clipboard.empty());
    EXPECT_FALSE(file().state().dirty);
}

TEST_F(Menus, UndoAndRedoMarkTheDocumentDirtyEvenBackAtTheSavedState) {
    addRectangle(10, 10);
    // Adding the rectangle through the fixture leaves the file clean, so any dirty mark afterwards
    // comes from the menu.
    ASSERT_FALSE(file().state().dirty);
    clickRow(openMenu(EditMenu), "Undo");
    // The undo empties the past, back to where the document stood before the add, yet it still
    // counts as a change.
    EXPECT_TRUE(doc().state().past.empty());
    EXPECT_TRUE(file().state().dirty);

    // Saving resets dirty. Redo then empties the future and marks the document dirty again.
    file().markSaved(path("a.quorvia").toStdString(), "a");
    clickRow(openMenu(EditMenu), "Redo");
    EXPECT_TRUE(doc().state().future.empty());
    EXPECT_TRUE(file().state().dirty);
}

// A command never acts beside a half-typed text: the menu, the toolbar and the keys all keep
// what was typed first, as a press on the canvas does.
TEST_F(Menus, ACommandKeepsTheTextBeingTypedFirst) {
    CanvasView* canvas = screen()->canvas();
    // Each case places a new text at its own point, types into it, then runs a command from
    // outside the canvas.
    const struct {
        const char* name;
        QPoint at;
        std::function<void()> command;
        std::size_t textsAfter;
    } cases[] = {
        // The text is kept before Undo runs, so Undo takes back only the step that kept it:
        // the typed text stays. The texts add up over the cases.
        {"Edit > Undo", {300, 300}, [&] { clickRow(openMenu(EditMenu), "Undo"); }, 1},
        {"toolbar zoom in",
         {300, 500},
         [&] { QTest::mouseClick(screen()->toolbar()->zoomInButton(), Qt::LeftButton); },
         2},
    };
    for (const auto& c : cases) {
        // Selects the text tool before every case, since a canvas click with it opens the text
        // field.
        ui().setActiveTool(CanvasTool::Text);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, c.at);
        ASSERT_TRUE(canvas->gestures().textEdit()) << c.name;
        QTest::keyClicks(canvas->textEditor(), QStringLiteral("Hi"));
        // Counted after typing, so the text node is already included. The command must add or
        // remove nothing.
        const std::size_t before = nodeCount();

        c.command();
        // The command closes the text field and hides its editor.
        EXPECT_FALSE(canvas->gestures().textEdit()) << c.name << ": the field is closed";
        EXPECT_FALSE(canvas->textEditor()->isVisible()) << c.name;
        EXPECT_EQ(nodeCount(), before) << c.name;
        std::size_t texts = 0;
        // Counts the texts reading "Hi" in the whole document; the total grows from case to case.
        for (const auto& [id, n] : doc().state().document.nodes)
            texts += n->type == NodeType::Text && n->text == "Hi" ? 1 : 0;
        EXPECT_EQ(texts, c.textsAfter) << c.name;
        // Clears the selection before the next case.
        doc().clearSelection();
    }
}

TEST_F(Menus, GroupAndUngroupMarkDirtyOnlyWhenEnoughIsSelected) {
    const std::string a = addRectangle(0, 0);
    const std::string b = addRectangle(100, 0);
    const struct {
        std::vector<std::string> selection;
        const char* row;
        bool dirty;
        std::size_t steps; // undo steps added
    } cases[] = {
        {{a}, "Group", false, 0},
        {{}, "Ungroup", false, 0},
        // Nothing to ungroup, yet the command ran: the document counts as changed.
        {{a}, "Ungroup", true, 0},
        {{a, b}, "Group", true, 1},
    };
    for (const auto& c : cases) {
        // Each case starts as if just saved, so the dirty flag reflects that one click.
        file().markSaved(path("a.quorvia").toStdString(), "a");
        doc().setSelectedIds(c.selection);
        // The history size before the click; the expected steps are added to it.
        const auto steps = doc().state().past.size();
        clickRow(openMenu(ObjectMenu), c.row);
        EXPECT_EQ(file().state().dirty, c.dirty) << c.row << " of " << c.selection.size();
        EXPECT_EQ(doc().state().past.size(), steps + c.steps) << c.row;
    }
    // The group just made is the selection; ungrouping it takes it apart again.
    const std::string group = doc().state().selectedIds.at(0);
    EXPECT_EQ(node(group).type, NodeType::Group);
    clickRow(openMenu(ObjectMenu), "Ungroup");
    // Ungroup removes the group node itself.
    EXPECT_FALSE(doc().state().document.nodes.contains(group));
}

TEST_F(Menus, ComponentRowsSayWhenTheSelectionDoesNotFit) {
    const std::string rectangle = addRectangle(0, 0);
    const std::string frame = addShape(ShapeKind::Frame, 100, 0, 200, 100);
    // Reads the current toast, or a default-constructed one when none is shown, so a missing toast
    // fails the comparison instead of crashing.
    const auto toast = [&] { return ui().state().toast.value_or(Toast{}); };

    doc().setSelectedIds({rectangle});
    clickRow(openMenu(ObjectMenu), "Create Component");
    EXPECT_EQ(toast().text, "Select a frame or group to create a component");
    EXPECT_EQ(toast().variant, ToastVariant::Error);
    // An unfit selection shows an error toast and changes neither the components nor the dirty
    // flag.
    EXPECT_TRUE(doc().state().document.components.empty());
    EXPECT_FALSE(file().state().dirty);

    doc().setSelectedIds({frame});
    clickRow(openMenu(ObjectMenu), "Create Component");
    ASSERT_EQ(doc().state().document.components.size(), 1u);
    EXPECT_TRUE(file().state().dirty);
    // With exactly one component, begin() gives its id.
    const std::string componentId = doc().state().document.components.begin()->first;
    // value() presupposes that an instance was created at (400, 400).
    const std::string instance = doc().createInstance(componentId, {400, 400}).value();

    // The instance selected second does not count: the first selected node decides.
    ui().clearToast();
    doc().setSelectedIds({rectangle, instance});
    clickRow(openMenu(ObjectMenu), "Detach Instance");
    EXPECT_EQ(toast().text, "Select a component instance to detach");
    EXPECT_TRUE(doc().state().document.nodes.contains(instance));

    // With the instance first, the detach goes ahead. The instance node is removed and the
    // selected node is a frame, the type the component was made from.
    doc().setSelectedIds({instance, rectangle});
    clickRow(openMenu(ObjectMenu), "Detach Instance");
    EXPECT_FALSE(doc().state().document.nodes.contains(instance));
    EXPECT_EQ(doc().getSelectedNode()->type, NodeType::Frame);
}

TEST_F(Menus, FileMenuListsRecentFilesUnderAHeading) {
    // Two recent files are added; the one added later is listed first.
    addRecentFile(*storage, "/work/Poster.QUORVIA");
    addRecentFile(*storage, "/work/designs/Landing page.quorvia");
    PopupMenu* popup = openMenu(FileMenu);
    const auto& rows = popup->rows();
    // Nine command rows, plus a separator, the heading, two files and a closing separator, make
    // 14.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[2].kind, PopupRow::Kind::Separator);
    EXPECT_EQ(rows[3].kind, PopupRow::Kind::Heading);
    EXPECT_EQ(rows[3].label, "Open Recent");
    EXPECT_FALSE(rows[3].enabled);
    EXPECT_EQ(rows[4].label, "Landing page");
    // The label drops the folder and the extension, whatever the extension's case:
    // "Poster.QUORVIA" shows as "Poster".
    EXPECT_EQ(rows[5].label, "Poster");
    // Recent rows are indented 20 px and carry the full path as their tool tip.
    EXPECT_EQ(rows[4].indent, 20);
    EXPECT_EQ(rows[4].toolTip, "/work/designs/Landing page.quorvia");
    // The action string is "open-recent:" followed by the path.
    EXPECT_EQ(menuBar()->openRows()[4].action, "open-recent:/work/designs/Landing page.quorvia");
    EXPECT_EQ(rows[6].kind, PopupRow::Kind::Separator);
    EXPECT_EQ(rows[7].label, "Save");

    // The list is read again whenever the menu is drawn.
    QTest::mouseClick(menuBar()->menuTitle(FileMenu), Qt::LeftButton);
    // Clears the stored list once the menu is closed; reopening builds the rows from it again.
    clearRecentFiles(*storage);
    // With no recent files the whole section disappears, leaving the nine command rows.
    EXPECT_EQ(openMenu(FileMenu)->rows().size(), 9u);
}

TEST_F(Menus, ARecentFileWhileDirtyAsksFirstAndCancelKeepsTheDocument) {
    writeDocument(path("Poster.quorvia"), "Poster");
    addRecentFile(*storage, path("Poster.quorvia").toStdString());
    const std::string id = addRectangle(10, 10);
    // addRectangle leaves the file clean, so dirty is set by hand to force the question.
    file().markDirty();

    // Queues a No for the next message dialog.
    dialogs.answerMessage(false);
    clickRow(openMenu(FileMenu), "Poster");
    EXPECT_FALSE(menuBar()->openMenu());
    // The menu closes first and the question comes later, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return dialogs.messageCalls().size() == 1; }));
    // A short wait gives a load that wrongly goes ahead time to show up in the checks below.
    QTest::qWait(20);
    EXPECT_EQ(dialogs.messageCalls()[0].message, "You have unsaved changes. Discard them?");
    EXPECT_TRUE(doc().state().document.nodes.contains(id));
    // Cancel keeps the rectangle, the name Untitled and the dirty flag.
    EXPECT_EQ(file().state().fileName, "Untitled");
    EXPECT_TRUE(file().state().dirty);

    dialogs.answerMessage(true);
    clickRow(openMenu(FileMenu), "Poster");
    // Yes discards the changes and loads the file under its own name. The rectangle is gone and
    // the loaded document is clean.
    ASSERT_TRUE(waitUntil([&] { return file().state().fileName == "Poster"; }));
    EXPECT_FALSE(doc().state().document.nodes.contains(id));
    EXPECT_FALSE(file().state().dirty);
    // The screen stays on the editor after the load.
    EXPECT_EQ(ui().state().screen, Screen::Editor);
}

TEST_F(Menus, FileRowsRunTheFileFlows) {
    // Save with no path goes through Save As; the dialogs say which flow ran.
    dialogs.answerSave(path("Saved.quorvia"));
    clickRow(openMenu(FileMenu), "Save");
    ASSERT_TRUE(waitUntil([&] { return file().state().fileName == "Saved"; }));
    // The success toast reads Saved.
    EXPECT_EQ(ui().state().toast->text, "Saved");

    // Cancelling Save As… still counts as a second save-dialog call.
    dialogs.answerSave(std::nullopt);
    clickRow(openMenu(FileMenu), "Save As…");
    ASSERT_TRUE(waitUntil([&] { return dialogs.saveCalls().size() == 2; }));

    // A cancelled open only records the dialog call.
    dialogs.answerOpen(std::nullopt);
    clickRow(openMenu(FileMenu), "Open…");
    ASSERT_TRUE(waitUntil([&] { return dialogs.openCalls().size() == 1; }));

    // The added rectangle gives New something to throw away. New then clears the history and names
    // the document Untitled.
    addRectangle(0, 0);
    clickRow(openMenu(FileMenu), "New");
    ASSERT_TRUE(waitUntil([&] { return file().state().fileName == "Untitled"; }));
    EXPECT_TRUE(doc().state().past.empty());
    EXPECT_EQ(ui().state().screen, Screen::Editor);
}

} // namespace
} // namespace quorvia::ui::test
