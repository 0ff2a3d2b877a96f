// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"
#include "editor/ui/toolbar.h"

#include <QWidget>

namespace quorvia {
class CanvasView;
}

namespace quorvia::ui {

class CommandDispatcher;
class KeyboardHandler;
class LeftPanel;
class MenuBar;
class RightPanel;
class ShortcutsDialog;

// The editor screen's frame, top to bottom: menu bar, toolbar, and the working row of left
// panel, canvas column (canvas over the page strip) and right panel.
class EditorScreen : public QWidget {
    Q_OBJECT
public:
    EditorScreen(EditorContext context, QWidget* parent = nullptr);

    MenuBar* menuBar() const { return menuBar_; }
    Toolbar* toolbar() const { return toolbar_; }
    LeftPanel* leftPanel() const { return leftPanel_; }
    CanvasView* canvas() const { return canvas_; }
    QWidget* pageStrip() const { return pageStrip_; }
    RightPanel* rightPanel() const { return rightPanel_; }
    CommandDispatcher* commands() const { return commands_; }
    KeyboardHandler* keyboard() const { return keyboard_; }
    ShortcutsDialog* shortcutsDialog() const { return shortcuts_; }

signals:
    void homeRequested();
    // The view command: "zoom-selection" or "zoom-fit".
    void viewRequested(QString detail);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    EditorContext context_;
    // First: the bars run their commands through it.
    CommandDispatcher* commands_;
    MenuBar* menuBar_;
    Toolbar* toolbar_;
    LeftPanel* leftPanel_;
    CanvasView* canvas_;
    QWidget* pageStrip_;
    RightPanel* rightPanel_;
    KeyboardHandler* keyboard_;
    ShortcutsDialog* shortcuts_;
};

} // namespace quorvia::ui
