// SPDX-License-Identifier: MIT
#include "editor/ui/editor_screen.h"

#include "editor/canvas/canvas_view.h"
#include "editor/ui/assets_panel.h"
#include "editor/ui/command_dispatcher.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/image_import.h"
#include "editor/ui/keyboard_handler.h"
#include "editor/ui/layer_context_menu.h"
#include "editor/ui/layers_panel.h"
#include "editor/ui/menu_bar.h"
#include "editor/ui/page_strip.h"
#include "editor/ui/shortcuts_dialog.h"
#include "editor/ui/side_panels.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/toolbar.h"
#include "editor/ui/ui_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvia::ui {
// Members are built in the header's declaration order. That order lets the toolbar and keyboard
// handler take the dispatcher, and lets the keyboard handler take the canvas, once each already
// exists.
EditorScreen::EditorScreen(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), commands_(new CommandDispatcher(context, this)),
      menuBar_(new MenuBar(context, this)), toolbar_(new Toolbar(*commands_, this)),
      leftPanel_(new LeftPanel(context, this)),
      canvas_(new CanvasView(context.document, context.file, context.images, this)),
      pageStrip_(new PageStrip(context, this)), rightPanel_(new RightPanel(context, this)),
      keyboard_(new KeyboardHandler(*commands_, *this, *canvas_)),
      shortcuts_(new ShortcutsDialog(context.ui, this)) {
    setObjectName(QStringLiteral("editorScreen"));
    setAttribute(Qt::WA_StyledBackground);
    connect(menuBar_, &MenuBar::homeRequested, this, &EditorScreen::homeRequested);
    connect(menuBar_, &MenuBar::commandChosen, commands_, &CommandDispatcher::run);
    connect(menuBar_, &MenuBar::recentFileChosen, commands_, &CommandDispatcher::openRecentFile);
    connect(commands_, &CommandDispatcher::viewRequested, this, &EditorScreen::viewRequested);
    // Each time the dispatcher emits aboutToRun, the canvas's commitTextEdit runs first, ahead of
    // the command itself.
    connect(commands_, &CommandDispatcher::aboutToRun, canvas_, &CanvasView::commitTextEdit);
    // Dispatcher view requests pass through the screen's own signal to reach the canvas. Because
    // the canvas is the context object, the connection goes away with it.
    connect(this, &EditorScreen::viewRequested, canvas_, [this](const QString& detail) {
        // A detail that parseViewRequest does not recognise is dropped without effect.
        if (const auto request = parseViewRequest(detail.toStdString()))
            canvas_->handleViewRequest(*request);
    });
    // Paste from the canvas menu lands at the middle of the view.
    connect(canvas_, &CanvasView::contextMenuRequested, this, [this](QPoint windowPosition) {
        ContextMenu::open(canvas_, windowPosition,
                          canvasContextMenuItems(*commands_, canvas_->viewportCentreWorld()));
    });

    // A dropped picture is centred where it was dropped; other files are taken and ignored.
    connect(canvas_, &CanvasView::fileDropped, this,
            [this](const QString& path, Point world) { placeImageFile(context_, path, world); });
    // Both the assets panel and the canvas-centre callers go through this callback, so they share
    // its rule.
    commands_->setCanvasCentre([this]() -> std::optional<Point> {
        // A canvas with zero width or height, for example before layout or while hidden, yields
        // nullopt rather than the centre of an empty viewport.
        if (canvas_->width() <= 0 || canvas_->height() <= 0)
            return std::nullopt;
        return canvas_->viewportCentreWorld();
    });

    leftPanel_->layersPanel()->setContextMenuItems(
        [this](const std::string& nodeId) { return layerContextMenuItems(*commands_, nodeId); });
    leftPanel_->assetsPanel()->setViewportCentre([this] { return commands_->canvasCentre(); });

    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* canvasColumn = new QVBoxLayout;
    canvasColumn->setSpacing(0);
    // Stretch 1 lets the canvas take the column's spare height, so the page strip keeps only its
    // own size.
    canvasColumn->addWidget(canvas_, 1);
    canvasColumn->addWidget(pageStrip_);

    auto* workingRow = new QHBoxLayout;
    workingRow->setSpacing(0);
    workingRow->addWidget(leftPanel_);
    // The canvas column takes the row's spare width, and the side panels keep their hinted widths.
    workingRow->addLayout(canvasColumn, 1);
    workingRow->addWidget(rightPanel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(menuBar_);
    layout->addWidget(toolbar_);
    layout->addLayout(workingRow, 1);

    // A store change refreshes under the nearest ErrorBoundary above this screen. A throw there
    // shows that boundary's error view; with no boundary, the refresh runs unguarded.
    watchStore(context_.ui, this, [this] {
        ErrorBoundary::guardFrom(this, "the editor screen", [this] { refresh(); });
    });
    // The first refresh runs directly so the panels and canvas match the store at once. A throw
    // here escapes the constructor to whoever built the screen.
    refresh();
}

void EditorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The menu bar adapts to the top-level window's width, not this screen's width.
    menuBar_->applyWindowWidth(window()->width());
}

void EditorScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The drawing takes the keys first (Space to pan, Enter and Escape for the pen), until the
    // user clicks into a panel or field.
    canvas_->setFocus(Qt::OtherFocusReason);
}

// Every refresh reapplies all of these settings, whichever part of the UI state changed.
void EditorScreen::refresh() {
    const auto& ui = context_.ui.state();
    leftPanel_->setVisible(ui.leftPanelOpen);
    rightPanel_->setVisible(ui.rightPanelOpen);
    canvas_->setShowGrid(ui.showPixelGrid);
    canvas_->setSettings({ui.activeTool, ui.framePresetId, ui.snapEnabled});
}

} // namespace quorvia::ui
