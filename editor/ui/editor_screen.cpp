// SPDX-License-Identifier: MIT
#include "editor/ui/editor_screen.h"

#include "editor/canvas/canvas_view.h"
#include "editor/ui/commands.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/keyboard_handler.h"
#include "editor/ui/menu_bar.h"
#include "editor/ui/shortcuts_dialog.h"
#include "editor/ui/side_panels.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/toolbar.h"
#include "editor/ui/ui_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {

QWidget* bar(const char* name, int height, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setFixedHeight(height);
    return widget;
}

CanvasTool canvasTool(Tool tool) {
    switch (tool) {
    case Tool::Move:
        return CanvasTool::Move;
    case Tool::Frame:
        return CanvasTool::Frame;
    case Tool::Rectangle:
        return CanvasTool::Rectangle;
    case Tool::Ellipse:
        return CanvasTool::Ellipse;
    case Tool::Triangle:
        return CanvasTool::Triangle;
    case Tool::Polygon:
        return CanvasTool::Polygon;
    case Tool::Star:
        return CanvasTool::Star;
    case Tool::Pen:
        return CanvasTool::Pen;
    case Tool::Line:
        return CanvasTool::Line;
    case Tool::Text:
        return CanvasTool::Text;
    case Tool::Hand:
        return CanvasTool::Hand;
    case Tool::Scale:
        return CanvasTool::Scale;
    }
    return CanvasTool::Move;
}

FramePresetId canvasFramePreset(FramePreset preset) {
    switch (preset) {
    case FramePreset::IPhone:
        return FramePresetId::IPhone;
    case FramePreset::Tablet:
        return FramePresetId::Tablet;
    case FramePreset::Custom:
        return FramePresetId::Custom;
    case FramePreset::Desktop:
        break;
    }
    return FramePresetId::Desktop;
}

} // namespace

EditorScreen::EditorScreen(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), menuBar_(new MenuBar(context, this)),
      toolbar_(new Toolbar(context, this)), leftPanel_(new LeftPanel(context, this)),
      canvas_(new CanvasView(context.document, context.file, context.images, this)),
      pageStrip_(bar("pageStrip", theme::PageStripHeight, this)), rightPanel_(new RightPanel(this)),
      commands_(new CommandDispatcher(context, this)),
      keyboard_(new KeyboardHandler(context, *commands_, *this)),
      shortcuts_(new ShortcutsDialog(context.ui, this)) {
    setObjectName(QStringLiteral("editorScreen"));
    setAttribute(Qt::WA_StyledBackground);
    connect(menuBar_, &MenuBar::homeRequested, this, &EditorScreen::homeRequested);
    connect(menuBar_, &MenuBar::actionTriggered, commands_,
            [this](const QString& action) { commands_->runMenuAction(action); });
    connect(commands_, &CommandDispatcher::viewRequested, this, &EditorScreen::viewRequested);
    connect(toolbar_, &Toolbar::viewRequested, this, &EditorScreen::viewRequested);
    connect(this, &EditorScreen::viewRequested, canvas_, [this](const QString& detail) {
        if (const auto request = parseViewRequest(detail.toStdString()))
            canvas_->handleViewRequest(*request);
    });
    // Paste from the canvas menu lands at the middle of the view.
    connect(canvas_, &CanvasView::contextMenuRequested, this, [this](QPoint windowPosition) {
        ContextMenu::open(canvas_, windowPosition,
                          canvasContextMenuItems(context_, canvas_->viewportCentreWorld()));
    });

    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* canvasColumn = new QVBoxLayout;
    canvasColumn->setSpacing(0);
    canvasColumn->addWidget(canvas_, 1);
    canvasColumn->addWidget(pageStrip_);

    auto* workingRow = new QHBoxLayout;
    workingRow->setSpacing(0);
    workingRow->addWidget(leftPanel_);
    workingRow->addLayout(canvasColumn, 1);
    workingRow->addWidget(rightPanel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(menuBar_);
    layout->addWidget(toolbar_);
    layout->addLayout(workingRow, 1);

    watchStore(context_.ui, this, [this] {
        ErrorBoundary::guardFrom(this, "the editor screen", [this] { refresh(); });
    });
    refresh();
}

void EditorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    menuBar_->applyWindowWidth(window()->width());
}

void EditorScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The drawing takes the keys first (Space to pan, Enter and Escape for the pen), until the
    // user clicks into a panel or field.
    canvas_->setFocus(Qt::OtherFocusReason);
}

void EditorScreen::refresh() {
    const auto& ui = context_.ui.state();
    leftPanel_->setVisible(ui.leftPanelOpen);
    rightPanel_->setVisible(ui.rightPanelOpen);
    canvas_->setShowGrid(ui.showPixelGrid);
    canvas_->setSettings(
        {canvasTool(ui.activeTool), canvasFramePreset(ui.framePresetId), ui.snapEnabled});
    // Transform handles belong to the tools that move and scale what is selected.
    canvas_->setTransformHandlesAllowed(ui.activeTool == Tool::Move ||
                                        ui.activeTool == Tool::Scale);
}

} // namespace quorvia::ui
