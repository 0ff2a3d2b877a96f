// SPDX-License-Identifier: MIT
#include "editor/ui/toolbar.h"

#include "editor/document/document_store.h"
#include "editor/geometry/camera.h"
#include "editor/ui/command_dispatcher.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace quorvia::ui {
namespace {

// The shared base of every toolbar button. The cursor and no-focus settings apply to all of them.
QToolButton* button(const char* objectName, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setCursor(Qt::PointingHandCursor);
    // The canvas keeps the keyboard; toolbar clicks must not steal it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A 16 px icon centred in a fixed 28 × 28 button.
QToolButton* iconButton(const char* objectName, const QString& icon, const QString& toolTip,
                        QWidget* parent) {
    auto* b = button(objectName, parent);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    b->setToolTip(toolTip);
    return b;
}

// Only the height is fixed; the width follows the text.
QToolButton* textButton(const char* objectName, const QString& text, QWidget* parent) {
    auto* b = button(objectName, parent);
    b->setText(text);
    b->setFixedHeight(24);
    return b;
}

// A plain QWidget paints no stylesheet background without WA_StyledBackground, so the 1 × 20 line
// would stay invisible.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("toolbarDivider"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedSize(1, 20);
    return line;
}

} // namespace

// Members are initialised in their declaration order, which this list follows. The
// zoom-to-selection button reuses the Move tool's icon. context_ supplies the ui and document
// stores used below.
Toolbar::Toolbar(CommandDispatcher& commands, QWidget* parent)
    : QWidget(parent), commands_(commands), context_(commands.context()),
      presetGroup_(new QWidget(this)),
      zoomOut_(textButton("zoomButton", QStringLiteral("−"), this)),
      zoomPercent_(textButton("zoomPercent", QString(), this)),
      zoomIn_(textButton("zoomButton", QStringLiteral("+"), this)),
      zoomSelection_(iconButton("zoomTarget", QString::fromUtf8(toolInfo(CanvasTool::Move).icon),
                                commandInfo(CommandId::ZoomSelection).toolTip(), this)),
      zoomFit_(iconButton("zoomTarget", QStringLiteral(":/icons/zoom-fit.svg"),
                          commandInfo(CommandId::ZoomFit).toolTip(), this)),
      snapping_(textButton("toolbarSwitch", QStringLiteral("Snapping"), this)),
      pixelGrid_(textButton("toolbarSwitch", QStringLiteral("Pixel grid"), this)) {
    setObjectName(QStringLiteral("toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(theme::BarHeight);
    // A narrow window cuts the bar off at its right end rather than refusing to get narrower.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("toolStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    // The strip keeps its natural size, so the tool buttons never squeeze.
    strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    stripLayout->setSpacing(2);
    // tools_ has 12 slots and std::array does no bounds check, so toolTable() must not grow past
    // 12 entries. With fewer entries, the spare slots stay null and are never read.
    for (std::size_t i = 0; i < toolTable().size(); ++i) {
        const ToolInfo& info = toolTable()[i];
        auto* tool =
            iconButton("toolButton", QString::fromUtf8(info.icon), toolTipFor(info), strip);
        tool->setAccessibleName(QString::fromUtf8(info.label));
        // Whether a button is checked is set by refreshUi from the store's active tool, not kept
        // by the button.
        tool->setCheckable(true);
        // Tool buttons go through the dispatcher with CommandId::Tool, while presets and switches
        // change the UI store directly.
        runOnClick(tool, {.command = CommandId::Tool, .tool = info.tool});
        stripLayout->addWidget(tool);
        tools_[i] = tool;
    }

    auto* presetLayout = new QHBoxLayout(presetGroup_);
    presetLayout->setContentsMargins(0, 0, 0, 0);
    presetLayout->setSpacing(4);
    presetLayout->addWidget(divider(presetGroup_));
    // presets_ has four slots, so framePresetTable() must not exceed four entries.
    for (std::size_t i = 0; i < framePresetTable().size(); ++i) {
        const FramePresetInfo& info = framePresetTable()[i];
        auto* preset = textButton("presetButton", QString::fromUtf8(info.name), presetGroup_);
        preset->setCheckable(true);
        // The id is copied out so the lambda holds a value and not a reference into the table.
        const FramePresetId id = info.preset;
        connect(preset, &QToolButton::clicked, this,
                [this, id] { context_.ui.setFramePresetId(id); });
        presetLayout->addWidget(preset);
        presets_[i] = preset;
    }

    zoomOut_->setToolTip(commandInfo(CommandId::ToolbarZoomOut).toolTip());
    zoomIn_->setToolTip(commandInfo(CommandId::ToolbarZoomIn).toolTip());
    zoomPercent_->setToolTip(commandInfo(CommandId::ToolbarZoomReset).toolTip());
    // Keeps the percentage button at least 52 px wide whatever its label.
    zoomPercent_->setMinimumWidth(52);
    zoomOut_->setFixedWidth(24);
    zoomIn_->setFixedWidth(24);
    runOnClick(zoomOut_, {.command = CommandId::ToolbarZoomOut});
    runOnClick(zoomPercent_, {.command = CommandId::ToolbarZoomReset});
    runOnClick(zoomIn_, {.command = CommandId::ToolbarZoomIn});
    runOnClick(zoomSelection_, {.command = CommandId::ZoomSelection});
    runOnClick(zoomFit_, {.command = CommandId::ZoomFit});

    // As with the tools, their checked state comes from the store in refreshUi.
    snapping_->setCheckable(true);
    pixelGrid_->setCheckable(true);
    connect(snapping_, &QToolButton::clicked, this, [this] { context_.ui.toggleSnapEnabled(); });
    connect(pixelGrid_, &QToolButton::clicked, this, [this] { context_.ui.togglePixelGrid(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(4);
    layout->addWidget(strip);
    layout->addWidget(presetGroup_);
    layout->addWidget(divider(this));
    layout->addWidget(zoomOut_);
    layout->addWidget(zoomPercent_);
    layout->addWidget(zoomIn_);
    layout->addWidget(zoomSelection_);
    layout->addWidget(zoomFit_);
    layout->addWidget(divider(this));
    layout->addWidget(snapping_);
    layout->addWidget(pixelGrid_);
    // The trailing stretch packs the controls against the left edge.
    layout->addStretch();

    // UI store changes drive the tool, preset and switch states; document store changes drive the
    // zoom label. Both refreshes run once here so the bar shows the current values from the start.
    watchStore(context_.ui, this, [this] { refreshUi(); });
    watchStore(context_.document, this, [this] { refreshZoom(); });
    refreshUi();
    refreshZoom();
}

// The call is captured by value and run again on each click.
void Toolbar::runOnClick(QToolButton* button, CommandCall call) {
    connect(button, &QToolButton::clicked, this, [this, call] { commands_.run(call); });
}

// A linear search of the table that returns null for a tool without a button. presetButton below
// works the same way.
QToolButton* Toolbar::toolButton(CanvasTool tool) const {
    for (std::size_t i = 0; i < toolTable().size(); ++i)
        if (toolTable()[i].tool == tool)
            return tools_[i];
    return nullptr;
}

QToolButton* Toolbar::presetButton(FramePresetId preset) const {
    for (std::size_t i = 0; i < framePresetTable().size(); ++i)
        if (framePresetTable()[i].preset == preset)
            return presets_[i];
    return nullptr;
}

void Toolbar::refreshUi() {
    const auto& ui = context_.ui.state();
    for (std::size_t i = 0; i < toolTable().size(); ++i)
        tools_[i]->setChecked(toolTable()[i].tool == ui.activeTool);
    // Hiding the group also hides the divider inside it, so no stray divider is left when the
    // frame tool is off.
    presetGroup_->setVisible(ui.activeTool == CanvasTool::Frame);
    for (std::size_t i = 0; i < framePresetTable().size(); ++i)
        presets_[i]->setChecked(framePresetTable()[i].preset == ui.framePresetId);
    snapping_->setChecked(ui.snapEnabled);
    pixelGrid_->setChecked(ui.showPixelGrid);
}

void Toolbar::refreshZoom() {
    const QString label =
        QString::fromStdString(zoomPercentLabel(context_.document.state().document.camera.zoom));
    // setText is skipped when the label has not changed, which is the case for document changes
    // that leave the zoom alone.
    if (zoomPercent_->text() != label)
        zoomPercent_->setText(label);
}

} // namespace quorvia::ui
