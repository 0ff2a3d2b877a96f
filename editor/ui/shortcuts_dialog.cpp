// SPDX-License-Identifier: MIT
#include "editor/ui/shortcuts_dialog.h"

#include "editor/ui/command_catalogue.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace quorvia::ui {

namespace {

using C = CommandId;

// Builds a section whose rows keep the order they are listed in.
ShortcutSection section(const char* heading, std::initializer_list<ShortcutRow> rows) {
    return {QString::fromUtf8(heading), rows};
}

// The label and key text come from the command catalogue, and the row carries a CommandCall for
// that command alone, with no tool set.
ShortcutRow commandRow(CommandId id) {
    const CommandInfo& command = commandInfo(id);
    return {command.labelText(), command.shortcutText(), CommandCall{.command = id}};
}

// A gesture row keeps its command empty, because no single command runs a pointer gesture.
ShortcutRow gestureRow(const char* label, const char* keys) {
    return {QString::fromUtf8(label), QString::fromUtf8(keys)};
}

} // namespace

const std::vector<ShortcutSection>& shortcutSections() {
    // The lambda runs once, on the first call, and every later call returns the same vector. The
    // sections come out as Tools, File, Edit and View.
    static const std::vector<ShortcutSection> sections = [] {
        ShortcutSection tools{QStringLiteral("Tools"), {}};
        // Tool rows follow toolTable's order, and each one runs the Tool command with its own
        // tool, so every tool shares a single command id.
        for (const ToolInfo& tool : toolTable())
            tools.rows.push_back({QString::fromUtf8(tool.label), toolKeyText(tool),
                                  CommandCall{.command = C::Tool, .tool = tool.tool}});
        return std::vector<ShortcutSection>{
            tools,
            section("File", {commandRow(C::New), commandRow(C::Open), commandRow(C::Save),
                             commandRow(C::SaveAs)}),
            section("Edit", {commandRow(C::Undo), commandRow(C::Redo), commandRow(C::Duplicate),
                             commandRow(C::Copy), commandRow(C::Paste), commandRow(C::Delete),
                             commandRow(C::Group), commandRow(C::Ungroup)}),
            section("View", {commandRow(C::ZoomIn), commandRow(C::ZoomOut),
                             commandRow(C::ZoomReset), commandRow(C::ZoomSelection),
                             commandRow(C::ZoomFit), gestureRow("Pan", "Space + drag"),
                             gestureRow("Constrain proportions", "Shift + drag"),
                             commandRow(C::Shortcuts)}),
        };
    }();
    return sections;
}

// close_ and scroll_ are children of box_. content_ starts without a parent and is handed to
// scroll_ by setWidget further down.
ShortcutsDialog::ShortcutsDialog(UiStore& ui, QWidget* parent)
    : QWidget(parent), ui_(ui), box_(new QFrame(this)),
      close_(new QPushButton(QStringLiteral("Close"), box_)), scroll_(new QScrollArea(box_)),
      content_(new QWidget) {
    setObjectName(QStringLiteral("shortcutsLayer"));
    setFocusPolicy(Qt::StrongFocus);
    box_->setObjectName(QStringLiteral("shortcutsBox"));

    auto* title = new QLabel(QStringLiteral("Keyboard shortcuts"), box_);
    title->setObjectName(QStringLiteral("shortcutsTitle"));
    close_->setObjectName(QStringLiteral("dialogTextButton"));
    close_->setCursor(Qt::PointingHandCursor);
    // The button never takes focus, so the layer keeps it and Escape still reaches keyPressEvent.
    close_->setFocusPolicy(Qt::NoFocus);
    // Close only clears the store's flag. The dialog hides later, in refresh, once the store
    // reports the change.
    connect(close_, &QPushButton::clicked, this, [this] { ui_.setShortcutsOpen(false); });
    header_ = new QWidget(box_);
    auto* header = header_;
    header->setObjectName(QStringLiteral("shortcutsHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 12, 12, 12);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(close_);

    content_->setObjectName(QStringLiteral("shortcutsContent"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);
    // With the four sections, only the three gaps between them get 16 px of spacing, and none goes
    // above the first heading.
    bool first = true;
    for (const ShortcutSection& section : shortcutSections()) {
        if (!first)
            column->addSpacing(16);
        first = false;
        // Headings are upper-cased, so "File" is shown as "FILE".
        auto* heading = new QLabel(section.heading.toUpper(), content_);
        heading->setObjectName(QStringLiteral("shortcutsHeading"));
        column->addWidget(heading);
        column->addSpacing(6);
        for (const ShortcutRow& entry : section.rows) {
            auto* row = new QWidget(content_);
            row->setObjectName(QStringLiteral("shortcutRow"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 3, 0, 3);
            auto* name = new QLabel(entry.label, row);
            name->setObjectName(QStringLiteral("shortcutLabel"));
            auto* cap = new QLabel(entry.keys, row);
            cap->setObjectName(QStringLiteral("keyCap"));
            cap->setFont(theme::monoFont(10));
            rowLayout->addWidget(name);
            rowLayout->addStretch();
            rowLayout->addWidget(cap);
            column->addWidget(row);
        }
    }

    scroll_->setObjectName(QStringLiteral("shortcutsScroll"));
    scroll_->setWidget(content_);
    // A resizable widget follows the viewport's width, which is why the horizontal scroll bar can
    // stay off. The rows never need to scroll sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both backgrounds stay unfilled, so the box's styled background shows through behind the
    // rows.
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);

    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(header);
    // The scroll area has a stretch of 1, so it takes all of the box's height left over after the
    // header.
    boxLayout->addWidget(scroll_, 1);

    // The dialog starts hidden. The refresh below then shows it only if the store's flag is
    // already set.
    hide();
    if (parent) {
        // Watching the parent's resizes keeps the layer covering the parent's whole rect.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // The subscription lasts as long as the dialog does. Calling refresh right away brings the
    // dialog in line with the current state.
    watchStore(ui_, this, [this] { refresh(); });
    refresh();
}

void ShortcutsDialog::refresh() {
    const bool open = ui_.state().shortcutsOpen;
    // When visibility already matches the flag, the method returns early. Store actions that do
    // not concern the dialog therefore never re-raise it or pull focus back.
    if (open == !isHidden())
        return;
    if (!open) {
        hide();
        return;
    }
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    // Raising puts the layer above its siblings, so the backdrop covers them.
    raise();
    // placeBox is called directly because no resize event comes when the geometry is unchanged.
    placeBox();
    // Escape reaches the dialog through the focus; the editor's keys work as before.
    setFocus(Qt::OtherFocusReason);
}

void ShortcutsDialog::placeBox() {
    // For example, a 1000×700 layer gives a width of min(448, 968) = 448 and a tallest of min(560,
    // 668) = 560. A wanted height of 800 becomes 560, and the box is placed at (276, 70).
    const int width = std::max(0, std::min(MaxBoxWidth, this->width() - 2 * Margin));
    // The rows do not wrap, so the content's height does not depend on the width.
    const int wanted = header_->sizeHint().height() + content_->sizeHint().height();
    const int tallest =
        std::min(static_cast<int>(this->height() * 0.8), this->height() - 2 * Margin);
    // The clamp stops a negative height on a tiny layer. At 20 px tall, tallest is min(16, -12) =
    // -12, which is clamped to 0.
    const int height = std::max(0, std::min(wanted, tallest));
    box_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool ShortcutsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The parent's events are only observed here, never consumed, so they still reach the parent.
    return QWidget::eventFilter(watched, event);
}

void ShortcutsDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize of the layer centres the box again.
    placeBox();
}

void ShortcutsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ui_.setShortcutsOpen(false);
        return;
    }
    // Any key other than Escape goes to QWidget's handler, which ignores it, so it propagates on
    // to the parent.
    QWidget::keyPressEvent(event);
}

void ShortcutsDialog::mousePressEvent(QMouseEvent* event) {
    // Accepting the event keeps every press from propagating to the parent, whether or not it
    // closes the dialog.
    event->accept();
    // Presses inside the box that its widgets did not use arrive here too.
    if (box_->geometry().contains(event->position().toPoint()))
        return;
    ui_.setShortcutsOpen(false);
}

void ShortcutsDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the backdrop is painted here. The box is a child widget and draws over it.
    painter.fillRect(rect(), theme::Backdrop);
}

} // namespace quorvia::ui
