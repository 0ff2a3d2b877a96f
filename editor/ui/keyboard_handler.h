// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/command_catalogue.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QKeyEvent;
class QWidget;

namespace quorvia::ui {

class CommandDispatcher;

// The command a key press runs: the catalogue's keys, tried in its order; the first that
// matches wins. `key` is a Qt::Key, `digit` the digit printed on the physical key when known
// (Shift+1 arrives as "!" on many layouts), else -1. Cmd means Control (Qt reports macOS's Command
// key as Control).
std::optional<CommandCall> matchEditorKey(int key, Qt::KeyboardModifiers modifiers, int digit = -1);

// The digit key pressed, read from the platform's key position where the platform gives one,
// so Shift+1 is found whatever character the layout makes of it; -1 otherwise.
int physicalDigit(const QKeyEvent& event);

// The global keyboard handler of the editor screen. It sees every key press in the screen's
// window while the screen is shown, leaves keys alone while a text field or text area has the
// focus, and takes every key it matches so nothing else acts on it. Keys it does not match
// (Space for panning, Enter and Escape for the pen tool and for open menus and dialogs) go on
// to the widgets as usual, except that Space, Enter and Escape belong to the drawing whenever no
// text field has the focus: when the focus is elsewhere in the screen (a button, a panel, nothing
// after a dialog closed), they are offered to `canvas` first.
class KeyboardHandler : public QObject {
    Q_OBJECT
public:
    KeyboardHandler(CommandDispatcher& dispatcher, QWidget& screen, QWidget& canvas);
    ~KeyboardHandler() override;

    // The command this key press runs, if any.
    std::optional<CommandCall> commandFor(const QKeyEvent& event) const;
    // Runs what the key asks for; answers whether the key was one of the editor's.
    bool handleKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandDispatcher& dispatcher_;
    // Offers Space (press and release), Enter and Escape to the canvas; whether it took them.
    bool offerToCanvas(const QKeyEvent& event, QWidget* target);

    QPointer<QWidget> screen_;
    QPointer<QWidget> canvas_;
    bool offering_ = false;
};

// True for widgets that take typed text: one-line fields, text areas, number fields and editable
// drop-down lists (a plain drop-down list does not count).
bool isTextInput(const QWidget* widget);

} // namespace quorvia::ui
