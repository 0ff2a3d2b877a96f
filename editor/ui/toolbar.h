// SPDX-License-Identifier: MIT
#pragma once

#include "editor/tools/tool_tables.h"
#include "editor/ui/command_catalogue.h"
#include "editor/ui/editor_context.h"

#include <QWidget>
#include <array>

class QToolButton;

namespace quorvia::ui {

class CommandDispatcher;

// The bar under the menu bar, left to right: the tool strip; the frame presets, only while the
// frame tool is active; the zoom group; the "Snapping" and "Pixel grid" switches. Every control
// shows the stores' current values; tools and zoom buttons run their commands, the rest change
// the stores through their actions.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    Toolbar(CommandDispatcher& commands, QWidget* parent = nullptr);

    QToolButton* toolButton(CanvasTool tool) const;
    // The divider and preset buttons, hidden unless the frame tool is active.
    QWidget* presetGroup() const { return presetGroup_; }
    QToolButton* presetButton(FramePresetId preset) const;
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* zoomPercentButton() const { return zoomPercent_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QToolButton* zoomSelectionButton() const { return zoomSelection_; }
    QToolButton* zoomFitButton() const { return zoomFit_; }
    QToolButton* snappingSwitch() const { return snapping_; }
    QToolButton* pixelGridSwitch() const { return pixelGrid_; }

private:
    void runOnClick(QToolButton* button, CommandCall call);
    void refreshUi();
    void refreshZoom();

    CommandDispatcher& commands_;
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
