// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"
#include "editor/ui/ui_store.h"

#include <QWidget>
#include <array>

class QToolButton;

namespace quorvia::ui {

// The bar under the menu bar, left to right: the tool strip; the frame presets, only while the
// frame tool is active; the zoom group; the "Snapping" and "Pixel grid" switches. Every control
// shows the stores' current values and changes them only through their actions.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    Toolbar(EditorContext context, QWidget* parent = nullptr);

    QToolButton* toolButton(Tool tool) const;
    // The divider and preset buttons, hidden unless the frame tool is active.
    QWidget* presetGroup() const { return presetGroup_; }
    QToolButton* presetButton(FramePreset preset) const;
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* zoomPercentButton() const { return zoomPercent_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QToolButton* zoomSelectionButton() const { return zoomSelection_; }
    QToolButton* zoomFitButton() const { return zoomFit_; }
    QToolButton* snappingSwitch() const { return snapping_; }
    QToolButton* pixelGridSwitch() const { return pixelGrid_; }

signals:
    // The view command from the two zoom-target buttons.
    void viewRequested(const QString& detail);

private:
    void refreshUi();
    void refreshZoom();

    EditorContext context_;
    std::array<QToolButton*, 12> tools_{};
    QWidget* presetGroup_;
    std::array<QToolButton*, 4> presets_{};
    QToolButton* zoomOut_;
    QToolButton* zoomPercent_;
    QToolButton* zoomIn_;
    QToolButton* zoomSelection_;
    QToolButton* zoomFit_;
    QToolButton* snapping_;
    QToolButton* pixelGrid_;
};

} // namespace quorvia::ui
