// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QWidget>

namespace quorvia::ui {

class LeftPanel;
class MenuBar;
class RightPanel;

// The editor screen's frame, top to bottom: menu bar, toolbar, and the working row of left
// panel, canvas column (canvas over the page strip) and right panel.
class EditorScreen : public QWidget {
    Q_OBJECT
public:
    EditorScreen(EditorContext context, QWidget* parent = nullptr);

    MenuBar* menuBar() const { return menuBar_; }
    QWidget* toolbar() const { return toolbar_; }
    LeftPanel* leftPanel() const { return leftPanel_; }
    QWidget* canvasArea() const { return canvasArea_; }
    QWidget* pageStrip() const { return pageStrip_; }
    RightPanel* rightPanel() const { return rightPanel_; }

signals:
    void homeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    EditorContext context_;
    MenuBar* menuBar_;
    QWidget* toolbar_;
    LeftPanel* leftPanel_;
    QWidget* canvasArea_;
    QWidget* pageStrip_;
    RightPanel* rightPanel_;
};

} // namespace quorvia::ui
