// SPDX-License-Identifier: MIT
#include "editor/ui/keyboard_handler.h"

#include "editor/ui/commands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quorvia::ui {
namespace {

constexpr double NudgeStep = 1;
constexpr double ShiftNudgeStep = 10;

bool hasCommand(Qt::KeyboardModifiers modifiers) {
#ifdef Q_OS_MACOS
    // Qt swaps the two on macOS: Command is ControlModifier, Control is MetaModifier. Either
    // one counts.
    return modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
#else
    return modifiers.testFlag(Qt::ControlModifier);
#endif
}

std::optional<Tool> toolForKey(int key) {
    for (const ToolInfo& info : toolTable())
        if (key == info.key)
            return info.tool;
    return std::nullopt;
}

} // namespace

std::optional<EditorKey> matchEditorKey(int key, Qt::KeyboardModifiers modifiers, int digit) {
    using C = EditorKey::Command;
    const bool cmd = hasCommand(modifiers);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const auto is = [&](Qt::Key k) { return key == k; };

    if (!cmd) {
        if (const auto tool = toolForKey(key))
            return EditorKey{C::Tool, *tool};
    }
    if (cmd && shift && is(Qt::Key_S))
        return EditorKey{C::SaveAs};
    if (cmd && is(Qt::Key_S))
        return EditorKey{C::Save};
    if (cmd && ((shift && is(Qt::Key_Slash)) || is(Qt::Key_Question)))
        return EditorKey{C::Shortcuts};
    if (cmd && is(Qt::Key_O))
        return EditorKey{C::Open};
    if (cmd && is(Qt::Key_N))
        return EditorKey{C::New};
    if (shift && (is(Qt::Key_1) || is(Qt::Key_Exclam) || digit == 1))
        return EditorKey{C::ZoomSelection};
    if (shift && (is(Qt::Key_0) || is(Qt::Key_ParenRight) || digit == 0))
        return EditorKey{C::ZoomFit};
    if (cmd && !shift && is(Qt::Key_Z))
        return EditorKey{C::Undo};
    if (cmd && shift && is(Qt::Key_Z))
        return EditorKey{C::Redo};
    if (cmd && is(Qt::Key_D))
        return EditorKey{C::Duplicate};
    if (cmd && is(Qt::Key_C))
        return EditorKey{C::Copy};
    if (cmd && is(Qt::Key_V))
        return EditorKey{C::Paste};
    if (cmd && !shift && is(Qt::Key_G))
        return EditorKey{C::Group};
    if (cmd && shift && is(Qt::Key_G))
        return EditorKey{C::Ungroup};
    if (cmd && (is(Qt::Key_Equal) || is(Qt::Key_Plus)))
        return EditorKey{C::ZoomIn};
    if (cmd && is(Qt::Key_Minus))
        return EditorKey{C::ZoomOut};
    if (cmd && is(Qt::Key_0))
        return EditorKey{C::ZoomReset};
    if (is(Qt::Key_Delete) || is(Qt::Key_Backspace))
        return EditorKey{C::Delete};

    const double step = shift ? ShiftNudgeStep : NudgeStep;
    if (is(Qt::Key_Left))
        return EditorKey{C::Nudge, Tool::Move, -step, 0};
    if (is(Qt::Key_Right))
        return EditorKey{C::Nudge, Tool::Move, step, 0};
    if (is(Qt::Key_Up))
        return EditorKey{C::Nudge, Tool::Move, 0, -step};
    if (is(Qt::Key_Down))
        return EditorKey{C::Nudge, Tool::Move, 0, step};
    return std::nullopt;
}

int physicalDigit(const QKeyEvent& event) {
    const QString platform = QGuiApplication::platformName();
    // X11 and Wayland report evdev key codes plus 8; Windows reports set-1 scan codes; macOS
    // reports its virtual key codes.
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        switch (event.nativeScanCode()) {
        case 10:
            return 1;
        case 19:
            return 0;
        default:
            return -1;
        }
    }
    if (platform == QLatin1String("windows")) {
        switch (event.nativeScanCode()) {
        case 0x02:
            return 1;
        case 0x0B:
            return 0;
        default:
            return -1;
        }
    }
    if (platform == QLatin1String("cocoa")) {
        switch (event.nativeVirtualKey()) {
        case 0x12:
            return 1;
        case 0x1D:
            return 0;
        default:
            return -1;
        }
    }
    return -1;
}

bool isTextInput(const QWidget* widget) {
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

KeyboardHandler::KeyboardHandler(EditorContext context, CommandDispatcher& dispatcher,
                                 QWidget& screen)
    : QObject(&screen), context_(context), dispatcher_(dispatcher), screen_(&screen) {
    // Application-wide: key presses go to whichever widget has the focus, and a widget that
    // uses a key (a button taking Space, say) would otherwise hide it from a window filter.
    qApp->installEventFilter(this);
}

KeyboardHandler::~KeyboardHandler() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !screen_ || !screen_->isVisible())
        return QObject::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != screen_->window())
        return QObject::eventFilter(watched, event);
    // A key the focused field did not use travels on to its parents; it still belongs to the
    // field, so the focus decides, not the current receiver.
    if (isTextInput(target) || isTextInput(target->window()->focusWidget()))
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool KeyboardHandler::handleKey(const QKeyEvent& event) {
    const auto key = matchEditorKey(event.key(), event.modifiers(), physicalDigit(event));
    if (!key)
        return false;
    run(*key);
    return true;
}

void KeyboardHandler::run(const EditorKey& key) {
    using C = EditorKey::Command;
    const auto action = [this](const char* id) {
        dispatcher_.runMenuAction(QString::fromLatin1(id));
    };
    switch (key.command) {
    case C::Tool:
        context_.ui.setActiveTool(key.tool);
        break;
    case C::SaveAs:
        action("save-as");
        break;
    case C::Save:
        action("save");
        break;
    case C::Shortcuts:
        context_.ui.setShortcutsOpen(true);
        break;
    case C::Open:
        action("open");
        break;
    case C::New:
        action("new");
        break;
    case C::ZoomSelection:
        action(ZoomSelectionDetail);
        break;
    case C::ZoomFit:
        action(ZoomFitDetail);
        break;
    case C::Undo:
        commands::undo(context_);
        break;
    case C::Redo:
        commands::redo(context_);
        break;
    case C::Duplicate:
        commands::duplicate(context_);
        break;
    case C::Copy:
        commands::copy(context_);
        break;
    case C::Paste:
        commands::paste(context_);
        break;
    case C::Group:
        commands::group(context_);
        break;
    case C::Ungroup:
        commands::ungroup(context_);
        break;
    case C::ZoomIn:
        commands::zoom(context_, ZoomAction::KeyZoomIn);
        break;
    case C::ZoomOut:
        commands::zoom(context_, ZoomAction::KeyZoomOut);
        break;
    case C::ZoomReset:
        commands::zoom(context_, ZoomAction::KeyZoomReset);
        break;
    case C::Delete:
        commands::deleteSelection(context_);
        break;
    case C::Nudge:
        commands::nudge(context_, key.dx, key.dy);
        break;
    }
}

} // namespace quorvia::ui
