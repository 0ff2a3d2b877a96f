// SPDX-License-Identifier: MIT
// The editor's global keys: which rule a key press matches, and what the matched keys do to the
// stores when pressed on the real editor screen.
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/keyboard_handler.h"
#include "editor/ui/toolbar.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <functional>

namespace quorvia::ui::test {
namespace {

using C = CommandId;
// Checks the editor's global keys at two levels. First, matchEditorKey alone, as a table of key,
// modifiers and digit against the command call it should give. Second, the real editor screen,
// where keys are pressed through the fixture and their effect is read back from the document, UI
// and file stores. Cmd and Shift stand for Qt's Control and Shift modifiers in the tables. After
// addRectangle the history holds one step and the file is clean, so history lengths and the dirty
// flag show exactly what each key did. The tests also cover where keys must not act: in a text
// field, off the editor screen, and for keys left to the canvas.
constexpr auto Cmd = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;

TEST(MatchEditorKey, RulesAreTriedInOrder) {
    // The digit column, −1 when absent, lets a key reported as Key_unknown still match by its
    // digit. Cmd rules come before tool keys, so Cmd+S saves and Cmd+V pastes, and Cmd with a
    // plain tool key matches nothing. Nudge calls end with the step: 1 unit, or 10 with Shift.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int digit;
        std::optional<CommandCall> expected;
    } cases[] = {
        {"V picks Move", Qt::Key_V, {}, -1, CommandCall{C::Tool, CanvasTool::Move}},
        {"Shift may be held with a tool key", Qt::Key_S, Shift, -1,
         CommandCall{C::Tool, CanvasTool::Star}},
        {"3 picks Triangle", Qt::Key_3, {}, -1, CommandCall{C::Tool, CanvasTool::Triangle}},
        {"K picks Scale", Qt::Key_K, {}, -1, CommandCall{C::Tool, CanvasTool::Scale}},
        {"Cmd+S saves, not Star", Qt::Key_S, Cmd, -1, CommandCall{C::Save}},
        {"Cmd+Shift+S is Save As", Qt::Key_S, Cmd | Shift, -1, CommandCall{C::SaveAs}},
        {"Cmd+Shift+/ opens the shortcuts", Qt::Key_Slash, Cmd | Shift, -1,
         CommandCall{C::Shortcuts}},
        {"Cmd+? opens the shortcuts", Qt::Key_Question, Cmd | Shift, -1, CommandCall{C::Shortcuts}},
        {"Cmd+/ alone is nothing", Qt::Key_Slash, Cmd, -1, std::nullopt},
        {"Cmd+O", Qt::Key_O, Cmd, -1, CommandCall{C::Open}},
        {"Cmd+N", Qt::Key_N, Cmd, -1, CommandCall{C::New}},
        {"Shift+1", Qt::Key_1, Shift, -1, CommandCall{C::ZoomSelection}},
        {"Shift+1 typed as !", Qt::Key_Exclam, Shift, -1, CommandCall{C::ZoomSelection}},
        {"Shift on the 1 key of any layout", Qt::Key_unknown, Shift, 1,
         CommandCall{C::ZoomSelection}},
        {"1 without Shift is nothing", Qt::Key_1, {}, -1, std::nullopt},
        {"Shift+0", Qt::Key_0, Shift, -1, CommandCall{C::ZoomFit}},
        {"Shift+0 typed as )", Qt::Key_ParenRight, Shift, -1, CommandCall{C::ZoomFit}},
        {"Cmd+Shift+0 is still zoom to fit", Qt::Key_0, Cmd | Shift, -1, CommandCall{C::ZoomFit}},
        {"Cmd+Z", Qt::Key_Z, Cmd, -1, CommandCall{C::Undo}},
        {"Cmd+Shift+Z redoes", Qt::Key_Z, Cmd | Shift, -1, CommandCall{C::Redo}},
        {"Cmd+D", Qt::Key_D, Cmd, -1, CommandCall{C::Duplicate}},
        {"Cmd+C", Qt::Key_C, Cmd, -1, CommandCall{C::Copy}},
        {"Cmd+V pastes, not Move", Qt::Key_V, Cmd, -1, CommandCall{C::Paste}},
        {"Cmd+G", Qt::Key_G, Cmd, -1, CommandCall{C::Group}},
        {"Cmd+Shift+G", Qt::Key_G, Cmd | Shift, -1, CommandCall{C::Ungroup}},
        {"Cmd+=", Qt::Key_Equal, Cmd, -1, CommandCall{C::ZoomIn}},
        {"Cmd++", Qt::Key_Plus, Cmd | Shift, -1, CommandCall{C::ZoomIn}},
        {"Cmd+-", Qt::Key_Minus, Cmd, -1, CommandCall{C::ZoomOut}},
        {"Cmd+0", Qt::Key_0, Cmd, -1, CommandCall{C::ZoomReset}},
        {"Delete", Qt::Key_Delete, {}, -1, CommandCall{C::Delete}},
        {"Backspace with any modifiers", Qt::Key_Backspace, Cmd | Shift, -1,
         CommandCall{C::Delete}},
        {"Left", Qt::Key_Left, {}, -1, CommandCall{C::Nudge, CanvasTool::Move, -1, 0}},
        {"Shift+Up", Qt::Key_Up, Shift, -1, CommandCall{C::Nudge, CanvasTool::Move, 0, -10}},
        {"Shift+Right", Qt::Key_Right, Shift, -1, CommandCall{C::Nudge, CanvasTool::Move, 10, 0}},
        {"Down", Qt::Key_Down, {}, -1, CommandCall{C::Nudge, CanvasTool::Move, 0, 1}},
        {"Cmd with a tool key is not the tool", Qt::Key_R, Cmd, -1, std::nullopt},
        {"Space is left to the canvas", Qt::Key_Space, {}, -1, std::nullopt},
        {"Escape is left to menus and tools", Qt::Key_Escape, {}, -1, std::nullopt},
        {"Enter is left to the pen", Qt::Key_Return, {}, -1, std::nullopt},
    };
    // A nullopt expectation means the key is left to other handlers, such as the canvas for Space
    // or the pen for Enter.
    for (const auto& c : cases)
        EXPECT_EQ(matchEditorKey(c.key, c.modifiers, c.digit), c.expected) << c.name;
}

// No extra setup: the editor fixture's window, stores and scripted dialogs are used as they are.
class Keys : public EditorFixture {};

TEST_F(Keys, CmdShiftZRedoesAndCmdZWithShiftNeverUndoes) {
    const std::string id = addRectangle(10, 10);
    // Nothing to redo yet, and Cmd+Shift+Z must not fall back to undoing the rectangle's step.
    press(Qt::Key_Z, Cmd | Shift);
    EXPECT_TRUE(doc().state().document.nodes.contains(id));
    EXPECT_EQ(doc().state().past.size(), 1u);
    // The file stays clean because no key changed the document.
    EXPECT_FALSE(file().state().dirty);

    press(Qt::Key_Z, Cmd);
    EXPECT_FALSE(doc().state().document.nodes.contains(id));
    // Undoing changes the document, so the file becomes dirty.
    EXPECT_TRUE(file().state().dirty);
    // With nothing left to undo the key does nothing more.
    press(Qt::Key_Z, Cmd);
    // Future still holds just the one undone step.
    EXPECT_EQ(doc().state().future.size(), 1u);

    press(Qt::Key_Z, Cmd | Shift);
    EXPECT_TRUE(doc().state().document.nodes.contains(id));
}

TEST_F(Keys, ZoomKeysStayWithinTheLimitsWhileTheToolbarGoesPast) {
    auto zoom = [&] { return doc().state().document.camera.zoom; };
    auto percent = [&] { return screen()->toolbar()->zoomPercentButton()->text(); };
    EXPECT_EQ(percent(), "100%");
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Equal, Cmd);
    EXPECT_EQ(percent(), "195%");

    // Near the top, a key press takes zoom 7 to 8 and a second press leaves it at 8, while the
    // toolbar's zoom-in button still goes on to 10.
    doc().setCamera({.x = 12, .y = -7, .zoom = 7});
    press(Qt::Key_Equal, Cmd);
    EXPECT_DOUBLE_EQ(zoom(), 8);
    press(Qt::Key_Plus, Cmd | Shift);
    EXPECT_DOUBLE_EQ(zoom(), 8);
    QTest::mouseClick(screen()->toolbar()->zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(zoom(), 10);
    EXPECT_EQ(percent(), "1000%");
    // Zooming keeps the offset, so the world origin stays where it is on screen.
    EXPECT_DOUBLE_EQ(doc().state().document.camera.x, 12);
    EXPECT_DOUBLE_EQ(doc().state().document.camera.y, -7);

    // Same at the bottom: the key stops at 0.1 and the toolbar button goes on to 0.08.
    doc().setCamera({.zoom = 0.11});
    press(Qt::Key_Minus, Cmd);
    EXPECT_DOUBLE_EQ(zoom(), 0.1);
    QTest::mouseClick(screen()->toolbar()->zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(zoom(), 0.08);
    // Cmd+0 resets to exactly 1 from any zoom.
    press(Qt::Key_0, Cmd);
    EXPECT_DOUBLE_EQ(zoom(), 1);
    // The camera is not the document: no key here made it dirty.
    EXPECT_FALSE(file().state().dirty);
}

TEST_F(Keys, ToolKeysTypeIntoTextFieldsAndPickToolsElsewhere) {
    ui().setActiveTool(CanvasTool::Rectangle);
    auto* field = screen()->menuBar()->fileNameField();
    // Clicking the file-name label opens its inline editor, which gives a text field focus.
    QTest::mouseClick(field->label(), Qt::LeftButton);
    ASSERT_TRUE(field->isEditing());
    QTest::keyClick(field->editor(), Qt::Key_V, Qt::NoModifier);
    // V went into the text as a letter and did not switch the tool from Rectangle to Move.
    EXPECT_EQ(field->editor()->text(), "v");
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Rectangle);
    // Escape closes the field so the next press reaches the global handler.
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    ASSERT_FALSE(field->isEditing());

    press(Qt::Key_V);
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Move);
    // Shift held with a tool key still picks the tool.
    press(Qt::Key_F, Shift);
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Frame);
}

TEST_F(Keys, KeysTheFocusedFieldLeavesStillBelongToIt) {
    const std::string id = addRectangle(10, 10);
    doc().setSelectedIds({id});
    auto* field = screen()->menuBar()->fileNameField();
    QTest::mouseClick(field->label(), Qt::LeftButton);
    ASSERT_TRUE(field->isEditing());
    // A line edit ignores Up and Cmd+G, so they travel on to its parents: still no nudge or group.
    QTest::keyClick(field->editor(), Qt::Key_Up);
    QTest::keyClick(field->editor(), Qt::Key_G, Cmd);
    EXPECT_DOUBLE_EQ(node(id).y, 10);
    // Still only the rectangle's step: neither a nudge nor a group was recorded.
    EXPECT_EQ(doc().state().past.size(), 1u);
}

TEST_F(Keys, ClosingTheEditorWhileARenameIsOpenLeavesNothingBehind) {
    auto* field = screen()->menuBar()->fileNameField();
    QTest::mouseClick(field->label(), Qt::LeftButton);
    ASSERT_TRUE(field->isEditing());
    // A typed X gives the open field a change to commit during teardown; the test passes if the
    // reset finishes.
    QTest::keyClick(field->editor(), Qt::Key_X);
    // The field commits as it loses focus during the teardown; the stores must still be there.
    root.reset();
}

TEST_F(Keys, ArrowsNudgeTheSelectionOneStepPerPress) {
    const std::string id = addRectangle(10, 20);
    // With nothing selected, an arrow records no step and leaves the file clean.
    press(Qt::Key_Right);
    EXPECT_EQ(doc().state().past.size(), 1u) << "nothing selected, nothing recorded";
    EXPECT_FALSE(file().state().dirty);

    doc().setSelectedIds({id});
    // At zoom 4 a nudge still moves 10 units with Shift and 1 without, so it is measured in
    // document units: (10, 20) → (20, 20) → (20, 30) → (19, 30) → (19, 29).
    doc().setCamera({.zoom = 4});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double x, y;
    } steps[] = {
        {Qt::Key_Right, Shift, 20, 20},
        {Qt::Key_Down, Shift, 20, 30},
        {Qt::Key_Left, {}, 19, 30},
        {Qt::Key_Up, {}, 19, 29},
    };
    std::size_t expectedSteps = 1;
    for (const auto& s : steps) {
        press(s.key, s.modifiers);
        ++expectedSteps;
        EXPECT_DOUBLE_EQ(node(id).x, s.x);
        EXPECT_DOUBLE_EQ(node(id).y, s.y);
        EXPECT_EQ(doc().state().past.size(), expectedSteps);
    }
    EXPECT_TRUE(file().state().dirty);
    // Held down, every auto-repeat is a step of its own.
    for (const bool repeat : {false, true, true}) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Left, Shift, QString(), repeat);
        QApplication::sendEvent(screen()->canvas(), &held);
    }
    EXPECT_DOUBLE_EQ(node(id).x, -11);
    EXPECT_EQ(doc().state().past.size(), expectedSteps + 3);
}

TEST_F(Keys, EditingKeysActOnTheSelectionAndMarkTheDocumentDirty) {
    const std::string a = addRectangle(0, 0);
    const std::string b = addRectangle(100, 0);
    const auto base = nodeCount();

    // With nothing selected, duplicate, delete and group do nothing.
    press(Qt::Key_D, Cmd);
    press(Qt::Key_Delete);
    press(Qt::Key_G, Cmd);
    EXPECT_EQ(nodeCount(), base);
    EXPECT_FALSE(file().state().dirty) << "nothing selected: nothing to do";

    doc().setSelectedIds({a, b});
    // Duplicating the two selected rectangles adds two nodes.
    press(Qt::Key_D, Cmd);
    EXPECT_EQ(nodeCount(), base + 2);
    EXPECT_TRUE(file().state().dirty);

    // Marked saved so the dirty flag after Backspace comes from the delete alone.
    file().markSaved(path("a.quorvia").toStdString(), "a");
    press(Qt::Key_Backspace);
    EXPECT_EQ(nodeCount(), base);
    EXPECT_TRUE(file().state().dirty);

    // The delete removed the selected duplicates, so the originals are selected again.
    doc().setSelectedIds({a, b});
    press(Qt::Key_G, Cmd);
    // Grouping leaves only the new group selected, with both rectangles as its children.
    ASSERT_EQ(doc().state().selectedIds.size(), 1u);
    const std::string group = doc().state().selectedIds[0];
    EXPECT_EQ(node(a).parentId, group);
    // Ungrouping removes the group and returns the rectangles to the page.
    press(Qt::Key_G, Cmd | Shift);
    EXPECT_FALSE(doc().state().document.nodes.contains(group));
    EXPECT_EQ(node(a).parentId, activePage());
}

// A command is one user action however many store operations it takes (record a step,
// change, select): the canvas and the panels hear of it once.
TEST_F(Keys, ACommandNotifiesTheDocumentOnce) {
    const std::string a = addRectangle(0, 0);
    const std::string b = addRectangle(100, 0);
    int heard = 0;
    auto subscription = doc().subscribe([&](const DocumentState&) { ++heard; });
    const auto both = [&] { doc().setSelectedIds({a, b}); };
    const auto keep = [] {};
    // Cases run in order and build on each other: ungroup acts on the group that the group case
    // left selected, and undo takes back the paste.
    const struct {
        const char* name;
        std::function<void()> before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"duplicate", both, Qt::Key_D, Cmd},
        {"group", both, Qt::Key_G, Cmd},
        {"ungroup the new group", keep, Qt::Key_G, Cmd | Shift},
        {"paste",
         [&] {
             both();
             press(Qt::Key_C, Cmd);
         },
         Qt::Key_V, Cmd},
        {"undo", keep, Qt::Key_Z, Cmd},
        {"delete", both, Qt::Key_Delete, {}},
    };
    for (const auto& c : cases) {
        c.before();
        // Reset after the setup step so only the key press's notifications are counted.
        heard = 0;
        press(c.key, c.modifiers);
        EXPECT_EQ(heard, 1) << c.name;
    }
}

// Space, Enter and Escape belong to the drawing wherever the focus went, short of a text field:
// a toolbar button clicked, or nothing after a dialog closed.
TEST_F(Keys, SpaceAndThePenKeysWorkWithTheFocusAwayFromTheCanvas) {
    CanvasView* canvas = screen()->canvas();
    QWidget* button = screen()->toolbar()->toolButton(CanvasTool::Rectangle);
    const struct {
        const char* name;
        QWidget* focus;
    } cases[] = {
        {"a toolbar button", button},
        {"nothing in particular", screen()},
    };
    for (const auto& c : cases) {
        // Moves focus from the canvas to this case's widget.
        c.focus->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(canvas->hasFocus()) << c.name;
        // Keys go to the focused widget, or to the case's widget when nothing took focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : c.focus;

        QTest::keyPress(target, Qt::Key_Space);
        EXPECT_TRUE(canvas->gestures().spaceHeld()) << c.name;
        QTest::keyRelease(target, Qt::Key_Space);
        EXPECT_FALSE(canvas->gestures().spaceHeld()) << c.name;

        const std::size_t before = nodeCount();
        // Two pen clicks start a path, then Return and then Escape are each pressed away from the
        // canvas.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            ui().setActiveTool(CanvasTool::Pen);
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 260));
            // Focus is moved off the canvas again after the clicks, so the key arrives away from
            // it.
            c.focus->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(canvas->gestures().penPath()) << c.name;
            QTest::keyClick(target, key);
            EXPECT_FALSE(canvas->gestures().penPath()) << c.name << " " << key;
        }
        EXPECT_EQ(nodeCount(), before + 1) << c.name << ": Enter kept a path, Escape dropped one";
        ui().setActiveTool(CanvasTool::Move);
    }
}

TEST_F(Keys, FileKeysRunTheFileFlows) {
    // Each file key gets a cancel or a refusal, so its flow stops at the first dialog, and
    // reaching that dialog shows the key ran.
    dialogs.answerSave(std::nullopt);
    press(Qt::Key_S, Cmd | Shift);
    ASSERT_TRUE(waitUntil([&] { return dialogs.saveCalls().size() == 1; }));

    dialogs.answerOpen(std::nullopt);
    press(Qt::Key_O, Cmd);
    ASSERT_TRUE(waitUntil([&] { return dialogs.openCalls().size() == 1; }));

    // Marked dirty so Cmd+N must first ask about unsaved changes; the answer to that message is
    // false.
    file().markDirty();
    dialogs.answerMessage(false);
    press(Qt::Key_N, Cmd);
    ASSERT_TRUE(waitUntil([&] { return dialogs.messageCalls().size() == 1; }));

    dialogs.answerSave(path("Keys.quorvia"));
    // Cmd+S on a file never saved goes through the save dialog; the chosen path names the file
    // Keys and clears the dirty flag.
    press(Qt::Key_S, Cmd);
    ASSERT_TRUE(waitUntil([&] { return !file().state().dirty; }));
    EXPECT_EQ(file().state().fileName, "Keys");
}

TEST_F(Keys, ShiftDigitsAskForTheViewAndCmdQuestionOpensTheShortcuts) {
    // Zoom to selection and zoom to fit leave the screen as this signal, so the spy records them
    // by name.
    QSignalSpy views(screen(), &EditorScreen::viewRequested);
    press(Qt::Key_1, Shift);
    press(Qt::Key_0, Shift);
    ASSERT_EQ(views.count(), 2);
    EXPECT_EQ(views.at(0).at(0).toString(), "zoom-selection");
    EXPECT_EQ(views.at(1).at(0).toString(), "zoom-fit");

    // Cmd+? arrives as Key_Question with Shift held.
    press(Qt::Key_Question, Cmd | Shift);
    EXPECT_TRUE(ui().state().shortcutsOpen);
}

TEST_F(Keys, KeysWorkWhileAMenuIsOpenAndStopOffTheEditorScreen) {
    openMenu(EditMenu);
    // Sent to whatever has focus while the menu is open; the key still reaches the editor and
    // picks Rectangle.
    QTest::keyClick(root->focusWidget(), Qt::Key_R);
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Rectangle);

    // Off the editor screen a tool key does nothing, so the tool stays Rectangle.
    ui().setScreen(Screen::Home);
    QTest::keyClick(root->homeScreen(), Qt::Key_V);
    EXPECT_EQ(ui().state().activeTool, CanvasTool::Rectangle);
}

} // namespace
} // namespace quorvia::ui::test
