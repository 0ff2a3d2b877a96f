// SPDX-License-Identifier: MIT
// The keys of the command catalogue: every shortcut the interface shows is read back as a key
// press and sent through the editor's keyboard handler, which must run the command the row runs;
// and every key the catalogue binds reaches its own command.
#include "editor/ui/command_dispatcher.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/keyboard_handler.h"
#include "editor/ui/shortcuts_dialog.h"
#include "editor/ui/toolbar.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QKeyEvent>
#include <algorithm>
#include <string>
#include <utility>

namespace quorvia::ui::test {
namespace {

// A key press as a shortcut text shows it: "⇧⌘S", "⌘?", "K", "Delete".
struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

std::optional<Qt::Key> readKey(const QString& name) {
    if (name == "Delete")
        return Qt::Key_Delete;
    if (name.size() != 1)
        return std::nullopt;
    const char c = name[0].toLatin1();
    if (c >= 'A' && c <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
    if (c >= '0' && c <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
    switch (c) {
    case '?':
        return Qt::Key_Question;
    case '+':
        return Qt::Key_Plus;
    case '-':
        return Qt::Key_Minus;
    default:
        return std::nullopt;
    }
}

// The presses a shown shortcut stands for. A symbol may need Shift on one layout and not on
// another, so for a symbol it is both.
std::vector<Press> readShortcut(QString shown) {
    Qt::KeyboardModifiers modifiers;
    for (;;) {
        if (shown.startsWith(u'⇧'))
            modifiers |= Qt::ShiftModifier;
        else if (shown.startsWith(u'⌘'))
            modifiers |= Qt::ControlModifier;
        else
            break;
        shown.remove(0, 1);
    }
    const auto key = readKey(shown);
    if (!key)
        return {};
    if (shown[0].isLetterOrNumber() || shown.size() > 1)
        return {{*key, modifiers}};
    return {{*key, modifiers}, {*key, modifiers | Qt::ShiftModifier}};
}

// The keys inside a tooltip's last parentheses: "Zoom to fit (⇧0)" gives "⇧0".
QString tooltipKeys(const QString& toolTip) {
    if (!toolTip.endsWith(')'))
        return {};
    const auto open = toolTip.lastIndexOf('(');
    return open < 0 ? QString() : toolTip.mid(open + 1, toolTip.size() - open - 2);
}

std::string describe(const CommandCall& call) {
    std::string text(commandInfo(call.command).action);
    if (call.command == CommandId::Tool)
        text += " " + std::string(toolId(call.tool));
    return text;
}

class CommandKeys : public EditorFixture {
protected:
    // Every press the shown text stands for, handed to the real keyboard handler, runs `runs`
    // (where a paste lands is the row's own business, not the key's).
    void expectKeysRun(const QString& where, const QString& shown, CommandCall runs) {
        SCOPED_TRACE((where + " shows " + shown).toStdString());
        runs.at.reset();
        const auto presses = readShortcut(shown);
        ASSERT_FALSE(presses.empty()) << "not a key press";
        for (const Press& press : presses) {
            const QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers);
            const auto ran = screen()->keyboard()->commandFor(event);
            ASSERT_TRUE(ran) << "the key runs nothing";
            EXPECT_EQ(*ran, runs) << "the key runs " << describe(*ran) << ", the row "
                                  << describe(runs);
        }
        ++checked;
    }

    int checked = 0;
};

TEST_F(CommandKeys, EveryShownShortcutRunsTheCommandOfItsRow) {
    // Each surface shows some shortcuts; none is skipped whole by a change of its rows.
    int before = checked;
    const auto tookPart = [&](const char* surface) {
        EXPECT_GT(checked, before) << surface << " showed no shortcut";
        before = checked;
    };

    for (int menu = FileMenu; menu <= HelpMenu; ++menu) {
        const PopupMenu* popup = openMenu(menu);
        ASSERT_TRUE(popup);
        const auto& shown = popup->rows();
        const auto& rows = menuBar()->openRows();
        ASSERT_EQ(shown.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (shown[i].shortcut.isEmpty())
                continue;
            ASSERT_TRUE(rows[i].command) << shown[i].label.toStdString();
            expectKeysRun(menuBar()->menuTitle(menu)->text() + " › " + shown[i].label,
                          shown[i].shortcut, *rows[i].command);
        }
        menuBar()->closeMenu();
    }
    tookPart("the menus");

    for (const ShortcutSection& section : shortcutSections())
        for (const ShortcutRow& row : section.rows) {
            if (!row.command) {
                // Only pointer gestures are listed without a command.
                EXPECT_TRUE(row.keys.endsWith(" + drag")) << row.label.toStdString();
                continue;
            }
            expectKeysRun("Shortcuts › " + row.label, row.keys, *row.command);
        }
    tookPart("the shortcuts list");

    const std::string id = addRectangle(0, 0);
    doc().setSelectedIds({id});
    const ContextMenu* menu =
        ContextMenu::open(screen()->canvas(), {300, 300},
                          canvasContextMenuItems(*screen()->commands(), Point{40, 50}));
    const auto& items = menu->items();
    const auto& shown = menu->menu()->rows();
    ASSERT_EQ(shown.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (shown[i].shortcut.isEmpty())
            continue;
        ASSERT_TRUE(items[i].command) << shown[i].label.toStdString();
        expectKeysRun("Canvas menu › " + shown[i].label, shown[i].shortcut, *items[i].command);
    }
    tookPart("the canvas menu");

    // The toolbar's buttons that show a key in their tooltip, each with what a click runs.
    Toolbar* bar = screen()->toolbar();
    using ButtonCommand = std::pair<QToolButton*, CommandCall>;
    std::vector<ButtonCommand> buttons{
        {bar->zoomSelectionButton(), {.command = CommandId::ZoomSelection}},
        {bar->zoomFitButton(), {.command = CommandId::ZoomFit}},
    };
    for (const ToolInfo& tool : toolTable())
        buttons.push_back(
            {bar->toolButton(tool.tool), {.command = CommandId::Tool, .tool = tool.tool}});
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        const QString keys = tooltipKeys(button->toolTip());
        if (keys.isEmpty())
            continue;
        const auto known = std::ranges::find(buttons, button, &ButtonCommand::first);
        ASSERT_NE(known, buttons.end())
            << "a button this test does not know shows " << button->toolTip().toStdString();
        expectKeysRun("Toolbar › " + button->toolTip(), keys, known->second);
    }
    tookPart("the toolbar");
}

TEST(CommandCatalogue, EveryBoundKeyReachesItsOwnCommand) {
    // A key an earlier command takes first (Save before Save As, say) would never run its own.
    const auto down = [](Held modifier) { return modifier == Held::Yes; };
    for (const CommandInfo& command : commandCatalogue())
        for (const KeyBinding& binding : command.keys) {
            const KeyChord& chord = binding.chord;
            Qt::KeyboardModifiers modifiers;
            if (down(chord.cmd))
                modifiers |= Qt::ControlModifier;
            if (down(chord.shift))
                modifiers |= Qt::ShiftModifier;
            SCOPED_TRACE(std::string(command.action) + ", key " + std::to_string(chord.key));
            const auto matched = matchEditorKey(chord.key, modifiers);
            ASSERT_TRUE(matched);
            EXPECT_EQ(matched->command, command.id);
            EXPECT_EQ(*matched, binding.call);
            if (chord.anyLayout) {
                // Whatever the layout types for the key that carries the digit.
                EXPECT_EQ(matchEditorKey(Qt::Key_unknown, modifiers, chord.key - Qt::Key_0),
                          binding.call);
            }
        }
}

} // namespace
} // namespace quorvia::ui::test
