// SPDX-License-Identifier: MIT
#include "editor/ui/keyboard_handler.h"

#include "editor/ui/command_dispatcher.h"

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

bool hasCommand(Qt::KeyboardModifiers modifiers) {
#ifdef Q_OS_MACOS
    // Qt swaps the two on macOS: Command is ControlModifier, Control is MetaModifier. Either
    // one counts.
    return modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
#else
    return modifiers.testFlag(Qt::ControlModifier);
#endif
}

bool matches(Held held, bool down) {
    return held == Held::Either || (held == Held::Yes) == down;
}

bool matches(const KeyChord& chord, int key, bool cmd, bool shift, int digit) {
    if (!matches(chord.cmd, cmd) || !matches(chord.shift, shift))
        return false;
    return key == chord.key || (chord.anyLayout && digit >= 0 && chord.key == Qt::Key_0 + digit);
}

} // namespace

std::optional<CommandCall> matchEditorKey(int key, Qt::KeyboardModifiers modifiers, int digit) {
    const bool cmd = hasCommand(modifiers);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    for (const CommandInfo& command : commandCatalogue())
        for (const KeyBinding& binding : command.keys)
            if (matches(binding.chord, key, cmd, shift, digit))
                return binding.call;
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

KeyboardHandler::KeyboardHandler(CommandDispatcher& dispatcher, QWidget& screen, QWidget& canvas)
    : QObject(&screen), dispatcher_(dispatcher), screen_(&screen), canvas_(&canvas) {
    // Application-wide: key presses go to whichever widget has the focus, and a widget that
    // uses a key (a button taking Space, say) would otherwise hide it from a window filter.
    qApp->installEventFilter(this);
}

KeyboardHandler::~KeyboardHandler() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardHandler::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !screen_ || !screen_->isVisible())
        return QObject::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != screen_->window())
        return QObject::eventFilter(watched, event);
    // A key the focused field did not use travels on to its parents; it still belongs to the
    // field, so the focus decides, not the current receiver.
    if (isTextInput(target) || isTextInput(target->window()->focusWidget()))
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (offerToCanvas(key, target))
        return true;
    return press && handleKey(key);
}

bool KeyboardHandler::offerToCanvas(const QKeyEvent& event, QWidget* target) {
    // An open menu holds the keyboard and keeps Escape and Enter for itself; and the offered
    // copy comes back through this filter, which must let it pass.
    if (!canvas_ || target == canvas_ || !canvas_->isVisible() || offering_ ||
        QWidget::keyboardGrabber() || QApplication::activePopupWidget())
        return false;
    const int key = event.key();
    const bool drawingKey =
        key == Qt::Key_Space ||
        (event.type() == QEvent::KeyPress &&
         (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape));
    if (!drawingKey)
        return false;
    QKeyEvent offered(event.type(), key, event.modifiers(), event.text(), event.isAutoRepeat(),
                      static_cast<ushort>(event.count()));
    offering_ = true;
    QCoreApplication::sendEvent(canvas_, &offered);
    offering_ = false;
    return offered.isAccepted();
}

std::optional<CommandCall> KeyboardHandler::commandFor(const QKeyEvent& event) const {
    return matchEditorKey(event.key(), event.modifiers(), physicalDigit(event));
}

bool KeyboardHandler::handleKey(const QKeyEvent& event) {
    const auto call = commandFor(event);
    if (!call)
        return false;
    dispatcher_.run(*call);
    return true;
}

} // namespace quorvia::ui
