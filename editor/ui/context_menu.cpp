// SPDX-License-Identifier: MIT
#include "editor/ui/context_menu.h"

#include "editor/ui/command_dispatcher.h"
#include "editor/ui/popup_menu.h"
#include "editor/ui/theme.h"

#include <QEvent>
#include <QMouseEvent>

namespace quorvia::ui {

// First closes every context menu that is a direct child of the window, then parents the new one
// to the window. The returned pointer is only valid until the menu closes, because closeMenu
// deletes it.
ContextMenu* ContextMenu::open(QWidget* anchor, QPoint windowPosition,
                               std::vector<ContextMenuItem> items) {
    QWidget* window = anchor->window();
    for (auto* open : window->findChildren<ContextMenu*>(Qt::FindDirectChildrenOnly))
        open->closeMenu();
    return new ContextMenu(window, windowPosition, std::move(items));
}

// previousFocus_ is read before the box takes focus, so closing can hand focus back.
ContextMenu::ContextMenu(QWidget* window, QPoint windowPosition, std::vector<ContextMenuItem> items)
    : QWidget(window), items_(std::move(items)),
      menu_(new PopupMenu({theme::TextSecondary, 0.4}, this)),
      previousFocus_(window->focusWidget()) {
    setObjectName(QStringLiteral("contextMenuLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // The layer covers the whole window; the event filter keeps it that size when the window
    // resizes.
    setGeometry(window->rect());
    window->installEventFilter(this);

    std::vector<PopupRow> rows;
    rows.reserve(items_.size());
    // disabled is inverted into enabled. Row i is item i, which choose relies on.
    for (const auto& item : items_)
        rows.push_back({.label = item.label, .shortcut = item.shortcut, .enabled = !item.disabled});
    menu_->setObjectName(QStringLiteral("contextMenu"));
    menu_->setRows(std::move(rows));
    // Window coordinates work directly because the layer sits at the window's origin.
    menu_->placeBoxAt(windowPosition);
    connect(menu_, &PopupMenu::triggered, this, &ContextMenu::choose);
    connect(menu_, &PopupMenu::escapePressed, this, &ContextMenu::closeMenu);

    show();
    raise();
    // Focus on the box so Escape reaches it; the editor's shortcuts keep working meanwhile.
    menu_->setFocus(Qt::PopupFocusReason);
}

// Out-of-range rows are ignored. The click callback runs before the menu closes, and an empty
// callback is skipped.
void ContextMenu::choose(int row) {
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    const auto run = items_[static_cast<std::size_t>(row)].onClick;
    if (run)
        run();
    closeMenu();
}

// closing_ makes this run once, so later calls from a handler or a second trigger do nothing.
// Focus goes back only if the earlier widget still exists and is visible, and deletion is deferred
// to the event loop.
void ContextMenu::closeMenu() {
    if (closing_)
        return;
    closing_ = true;
    hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    if (previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::PopupFocusReason);
    emit closed();
    deleteLater();
}

// Only the window's resize is acted on; every event is still passed on, not consumed.
bool ContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Presses inside the box go to the box, so this sees only presses outside it; accepting the press
// keeps it from reaching the widgets underneath.
void ContextMenu::mousePressEvent(QMouseEvent* event) {
    event->accept();
    closeMenu();
}

// Each item takes its text, shortcut and enabled state from the command catalogue when the list is
// built, so disabled reflects the state at opening time.
std::vector<ContextMenuItem> canvasContextMenuItems(CommandDispatcher& commands,
                                                    Point pastePosition) {
    const EditorContext context = commands.context();
    const auto item = [&](CommandCall call, bool showKeys = true) {
        const CommandInfo& command = commandInfo(call.command);
        return ContextMenuItem{
            .label = command.menuText(),
            .shortcut = showKeys ? command.shortcutText() : QString(),
            .disabled = !command.isEnabled(context),
            // The dispatcher goes with the editor screen; a menu outliving it does nothing.
            .onClick =
                [dispatcher = QPointer(&commands), call] {
                    // The QPointer turns a click after the dispatcher is gone into a no-op.
                    if (dispatcher)
                        dispatcher->run(call);
                },
            .command = call};
    };
    // Delete is built with showKeys false, so its shortcut column stays empty.
    return {
        item({.command = CommandId::Copy}),
        item({.command = CommandId::Paste, .at = pastePosition}),
        item({.command = CommandId::Duplicate}),
        // "Delete" beside "Delete" would say nothing.
        item({.command = CommandId::Delete}, false),
    };
}

} // namespace quorvia::ui
