// SPDX-License-Identifier: MIT
// The keyboard-shortcuts dialog: its list, its size, and the ways it closes.
#include "editor/ui/shortcuts_dialog.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvia::ui::test {
namespace {

// Fixture that gives each test short access to the editor screen's shortcuts dialog and to the UI
// store's shortcutsOpen flag, so a test can compare what is on screen with what the store holds.
class Shortcuts : public EditorFixture {
protected:
    ShortcutsDialog* dialog() const { return screen()->shortcutsDialog(); }
    // Reads the store flag, not the widget. The closing tests check both, because the dialog's
    // visibility follows this flag.
    bool shown() const { return ui().state().shortcutsOpen; }
};

// Checks the table twice. First the data from shortcutSections(), flattened into "label=keys"
// strings so that one comparison pins every row and its order. Then the labels that the open
// dialog builds from that data.
TEST_F(Shortcuts, ListsEverySectionInOrder) {
    QStringList headings;
    QStringList rows;
    for (const auto& section : shortcutSections()) {
        headings << section.heading;
        for (const auto& row : section.rows)
            rows << row.label + "=" + row.keys;
    }
    // Section order matters: the dialog's headings below are expected in this same order.
    EXPECT_EQ(headings, (QStringList{"Tools", "File", "Edit", "View"}));
    EXPECT_EQ(rows, (QStringList{"Move=V",
                                 "Frame=F",
                                 "Rectangle=R",
                                 "Ellipse=O",
                                 "Triangle=3",
                                 "Polygon=P",
                                 "Star=S",
                                 "Pen=D",
                                 "Line=L",
                                 "Text=T",
                                 "Hand=H",
                                 "Scale=K",
                                 "New=⌘N",
                                 "Open=⌘O",
                                 "Save=⌘S",
                                 "Save As=⇧⌘S",
                                 "Undo=⌘Z",
                                 "Redo=⇧⌘Z",
                                 "Duplicate=⌘D",
                                 "Copy=⌘C",
                                 "Paste=⌘V",
                                 "Delete=Delete",
                                 "Group=⌘G",
                                 "Ungroup=⇧⌘G",
                                 "Zoom in=⌘+",
                                 "Zoom out=⌘-",
                                 "Zoom to 100%=⌘0",
                                 "Zoom to selection=⇧1",
                                 "Zoom to fit=⇧0",
                                 "Pan=Space + drag",
                                 "Constrain proportions=Shift + drag",
                                 "Keyboard shortcuts=⌘?"}));

    // The dialog shows them: headings in upper case, each key in its cap.
    ui().setShortcutsOpen(true);
    // Labels are told apart by object name: "keyCap" for each key text and "shortcutsHeading" for
    // each section heading. Any other label is ignored.
    QStringList caps, headingTexts;
    for (auto* label : dialog()->findChildren<QLabel*>()) {
        if (label->objectName() == "keyCap")
            caps << label->text();
        if (label->objectName() == "shortcutsHeading")
            headingTexts << label->text();
    }
    EXPECT_EQ(headingTexts, (QStringList{"TOOLS", "FILE", "EDIT", "VIEW"}));
    // One cap per row: the 32 rows listed above (12 + 4 + 8 + 8 across the four sections) must
    // give 32 caps.
    EXPECT_EQ(caps.size(), rows.size());
    // A key text with spaces and a plus sign, such as "Space + drag", stays one cap and is not
    // split.
    EXPECT_TRUE(caps.contains("Space + drag"));
}

TEST_F(Shortcuts, FollowsTheStoreAndClosesByCloseBackdropOrEscape) {
    EXPECT_FALSE(dialog()->isVisible());
    clickRow(openMenu(HelpMenu), "Keyboard Shortcuts…");
    ASSERT_TRUE(dialog()->isVisible());
    // The dialog covers the whole screen widget. Its box sits inside it, and everything outside
    // the box acts as a backdrop.
    EXPECT_EQ(dialog()->geometry(), screen()->rect());

    // Clicks inside the box keep it open.
    QTest::mouseClick(dialog()->box(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The first click is sent to the box itself. The second is sent to the dialog at the box's
    // centre. Neither counts as a backdrop click.
    QTest::mouseClick(dialog(), Qt::LeftButton, Qt::NoModifier,
                      dialog()->box()->geometry().center());
    EXPECT_TRUE(shown());

    // The close button clears the store flag, and the dialog hides with it.
    QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(dialog()->isVisible());

    ui().setShortcutsOpen(true);
    // Point (5, 5) is in the dialog's corner, outside the centred 448-pixel box, so this is a
    // backdrop click.
    QTest::mouseClick(dialog(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(shown());

    // The key press goes to the canvas. The dialog must open and take focus, so that Escape sent
    // to the focused widget reaches it.
    QTest::keyClick(screen()->canvas(), Qt::Key_Slash, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(shown());
    EXPECT_EQ(root->focusWidget(), dialog());
    QTest::keyClick(root->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(shown());
}

// The box is 448 pixels wide and centred. Its height is capped at 80% of the dialog, and when the
// content is taller the content scrolls.
TEST_F(Shortcuts, TheBoxIsCentredAndScrollsWhenTheWindowIsShort) {
    ui().setShortcutsOpen(true);
    const QRect box = dialog()->box()->geometry();
    EXPECT_EQ(box.width(), 448);
    EXPECT_EQ(box.center().x(), dialog()->rect().center().x());
    EXPECT_LE(box.height(), static_cast<int>(dialog()->height() * 0.8));

    root->resize(1000, 400);
    // A resize takes effect through the event loop, so the test waits until the dialog reaches the
    // new height before measuring.
    ASSERT_TRUE(waitUntil([&] { return dialog()->height() == 400; }));
    const QRect shorter = dialog()->box()->geometry();
    // 400 × 0.8 = 320: the list is taller than that, so the box is held at the cap.
    EXPECT_EQ(shorter.height(), 320);
    EXPECT_EQ(shorter.center().y(), dialog()->rect().center().y());
    // A scroll range above zero shows that the list no longer fits and can be scrolled.
    EXPECT_GT(dialog()->body()->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace quorvia::ui::test
