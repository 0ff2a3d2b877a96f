// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"
#include "editor/ui/command_catalogue.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorvia::ui {

class CommandDispatcher;
class PopupMenu;

// One entry of a context menu; `shortcut` is display text only.
struct ContextMenuItem {
    QString label;
    QString shortcut;
    bool disabled = false;
    std::function<void()> onClick;
    // The command onClick runs, for an item of a catalogue command.
    std::optional<CommandCall> command{};
};

// The pop-up menu the canvas and the layer tree open on a right click. It is a transparent layer
// over the whole window holding the menu box: a press anywhere outside the box, or Escape, closes
// it; clicking an enabled item runs it and then closes the menu. One is open per window at most.
class ContextMenu : public QWidget {
    Q_OBJECT
public:
    // Opens over the window of `anchor`, the box's top-left corner at `windowPosition` (window
    // coordinates), closing any context menu already open there.
    static ContextMenu* open(QWidget* anchor, QPoint windowPosition,
                             std::vector<ContextMenuItem> items);

    PopupMenu* menu() const { return menu_; }
    const std::vector<ContextMenuItem>& items() const { return items_; }
    void closeMenu();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ContextMenu(QWidget* window, QPoint windowPosition, std::vector<ContextMenuItem> items);
    void choose(int row);

    std::vector<ContextMenuItem> items_;
    PopupMenu* menu_;
    QPointer<QWidget> previousFocus_;
    bool closing_ = false;
};

// The canvas's items: Copy, Paste (at `pastePosition`, the world point at the viewport centre),
// Duplicate and Delete, the three that need a selection disabled without one.
std::vector<ContextMenuItem> canvasContextMenuItems(CommandDispatcher& commands,
                                                    Point pastePosition);

} // namespace quorvia::ui
