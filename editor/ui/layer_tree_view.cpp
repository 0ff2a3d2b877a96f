// SPDX-License-Identifier: MIT
#include "editor/ui/layer_tree_view.h"

#include "editor/ui/icon_button.h"
#include "editor/ui/inline_rename_field.h"
#include "editor/ui/theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

namespace quorvia::ui {
namespace {
// A row at depth d puts its chevron at IndentBase + IndentStep·d; depth 2 gives 8 + 24 = 32 px.
constexpr int IndentBase = 8;
constexpr int IndentStep = 12;
constexpr int ChevronSize = 12;
constexpr int ChevronGap = 4;
constexpr int ButtonSize = 20;
constexpr int ButtonGap = 2;
constexpr int RightPadding = 6;
// The two fades multiply: a hidden node being dragged paints at 0.5 × 0.4 = 0.2.
constexpr qreal HiddenOpacity = 0.5;
constexpr qreal DraggedOpacity = 0.4;

QToolButton* hoverButton(const char* objectName, QWidget* parent) {
    auto* button = makeIconButton(objectName, {}, ButtonSize, 14, parent);
    button->setAutoRaise(true);
    // Clicking a hover button never takes the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

void setLabel(QToolButton* button, const QString& label, const char* icon) {
    setButtonLabel(button, label);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
}

} // namespace

LayerTreeView::LayerTreeView(QWidget* parent)
    : QAbstractScrollArea(parent),
      chevron_(QIcon(QStringLiteral(":/icons/chevron-down.svg")).pixmap(ChevronSize)) {
    // Children of the viewport, so they are placed in viewport coordinates, the same ones rowRect
    // uses.
    visibilityButton_ = hoverButton("layerVisibilityButton", viewport());
    lockButton_ = hoverButton("layerLockButton", viewport());
    renameField_ = new InlineRenameField(InlineRenameField::StartOn::DoubleClick, viewport());
    setObjectName(QStringLiteral("layerTree"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse tracking sends move events with no button held; these drive the hover row.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFont(theme::uiFont(11));
    // One scroll step moves exactly one row.
    verticalScrollBar()->setSingleStep(RowHeight);

    renameField_->setFont(theme::uiFont(11));
    renameField_->hide();
    // Enter, leaving the field and Escape all end the editing; only the first two commit.
    connect(renameField_, &QStackedWidget::currentChanged, this, [this] {
        if (renameField_->isEditing())
            return;
        // Clearing renamingId_ lets paintRow draw that name again and stops placeOverlays from
        // placing the field.
        renameField_->hide();
        renamingId_.clear();
    });

    // Makes a click handler that emits the given signal for the hovered row; page rows and empty
    // rows emit nothing.
    const auto onHovered = [this](void (LayerTreeView::*signal)(const std::string&)) {
        return [this, signal] {
            const std::string id = idAt(hoveredRow_);
            if (!id.empty() && !isPageRow(hoveredRow_))
                emit(this->*signal)(id);
        };
    };
    connect(visibilityButton_, &QToolButton::clicked, this,
            onHovered(&LayerTreeView::visibilityToggled));
    connect(lockButton_, &QToolButton::clicked, this, onHovered(&LayerTreeView::lockToggled));
}

LayerTreeView::~LayerTreeView() = default;

void LayerTreeView::setListing(std::shared_ptr<const LayerListing> listing) {
    listing_ = std::move(listing);
    // nodes_ starts as a copy of the listing's nodes; setNodes can later replace it without a new
    // listing, which changes what rows show while the rows stay.
    nodes_ = listing_ ? listing_->index->nodes : OrderedMap<NodePtr>{};
    // A hovered row past the new end is dropped, so no row beyond rowCount is read.
    if (hoveredRow_ >= rowCount())
        hoveredRow_ = -1;
    refreshScrollRange();
    placeOverlays();
    viewport()->update();
}

void LayerTreeView::setNodes(OrderedMap<NodePtr> nodes) {
    nodes_ = std::move(nodes);
    placeOverlays();
    viewport()->update();
}

void LayerTreeView::setSelection(std::vector<std::string> ids) {
    // Kept as a set so paintRow checks each row with one lookup.
    selected_ = std::unordered_set<std::string>(std::make_move_iterator(ids.begin()),
                                                std::make_move_iterator(ids.end()));
    viewport()->update();
}

int LayerTreeView::rowCount() const {
    return listing_ ? static_cast<int>(listing_->rows.size()) : 0;
}

// Linear scan of the listed rows; -1 when the id is collapsed away, filtered out or absent.
int LayerTreeView::rowOf(std::string_view id) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (listing_->index->tree.key(listing_->rows[static_cast<std::size_t>(row)].node) == id)
            return row;
    }
    return -1;
}

std::string LayerTreeView::idAt(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return listing_->index->tree.key(listing_->rows[static_cast<std::size_t>(row)].node);
}

const Node* LayerTreeView::nodeOfRow(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    // Looked up by id in nodes_, so the result is null when nodes_ no longer holds that row's id.
    const NodePtr* node = nodes_.find(idAt(row));
    return node ? node->get() : nullptr;
}

QRect LayerTreeView::rowRect(int row) const {
    // Rows sit at row·RowHeight in content coordinates and are shifted up by the scroll value.
    return {0, row * RowHeight - verticalScrollBar()->value(), viewport()->width(), RowHeight};
}

QRect LayerTreeView::chevronRect(int row) const {
    const QRect r = rowRect(row);
    const int depth = static_cast<int>(listing_->rows[static_cast<std::size_t>(row)].depth);
    const int left = IndentBase + IndentStep * depth;
    return {left, r.top() + (RowHeight - ChevronSize) / 2, ChevronSize, ChevronSize};
}

QRect LayerTreeView::nameRect(int row) const {
    const QRect r = rowRect(row);
    // Continuing the depth-2 example: the chevron spans 32 to 43, so the name starts at 43 + 1 + 4
    // = 48 and keeps RightPadding clear on the right.
    const int left = chevronRect(row).right() + 1 + ChevronGap;
    return {left, r.top(), qMax(0, r.width() - left - RightPadding), RowHeight};
}

int LayerTreeView::rowAt(QPoint position) const {
    if (!viewport()->rect().contains(position))
        return -1;
    // The inverse of rowRect: content y divided by the row height; points below the last row give
    // -1.
    const int row = (position.y() + verticalScrollBar()->value()) / RowHeight;
    return row < rowCount() ? row : -1;
}

void LayerTreeView::scrollToRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    const int top = row * RowHeight;
    const int value = verticalScrollBar()->value();
    // Scrolls the least amount: a row above the view becomes the top row, a row below becomes the
    // bottom row, and a visible row leaves the scroll as it is.
    if (top < value)
        verticalScrollBar()->setValue(top);
    else if (top + RowHeight > value + viewport()->height())
        verticalScrollBar()->setValue(top + RowHeight - viewport()->height());
}

QString LayerTreeView::toolTipAt(QPoint position) const {
    const int row = rowAt(position);
    if (row < 0)
        return {};
    const LayerRow& r = listing_->rows[static_cast<std::size_t>(row)];
    // The chevron tooltip appears only on rows that draw a chevron.
    if (r.hasChildren && chevronRect(row).contains(position)) {
        const bool collapsed = collapsed_ && collapsed_->contains(idAt(row));
        return collapsed ? tr("Expand layer") : tr("Collapse layer");
    }
    if (isPageRow(row) && nameRect(row).contains(position))
        return tr("Double-click to rename page");
    return {};
}

void LayerTreeView::startRenaming(int row) {
    const Node* node = nodeOfRow(row);
    if (!node)
        return;
    renamingId_ = idAt(row);
    // The commit handler keeps its own copy of the id, so the rename goes to the row that was
    // edited even if renamingId_ changes first.
    const std::string id = renamingId_;
    renameField_->setCommitHandler([this, id](const QString& text) { emit renamed(id, text); });
    renameField_->setValue(QString::fromStdString(node->name));
    // Placed before it is shown, so it never appears at an old position.
    placeOverlays();
    renameField_->show();
    renameField_->startEditing();
}

void LayerTreeView::setHoveredRow(int row) {
    // Same row: no relayout or repaint on every mouse move.
    if (row == hoveredRow_)
        return;
    hoveredRow_ = row;
    placeOverlays();
    viewport()->update();
}

// The hover buttons over the hovered node row, the rename field over the name being edited.
void LayerTreeView::placeOverlays() {
    // Page rows get no hover buttons.
    const Node* hovered = isPageRow(hoveredRow_) ? nullptr : nodeOfRow(hoveredRow_);
    if (hovered) {
        const QRect r = rowRect(hoveredRow_);
        const int top = r.top() + (RowHeight - ButtonSize) / 2;
        // The lock button sits flush against the right padding, and the visibility button one gap
        // to its left.
        lockButton_->move(r.right() - RightPadding - ButtonSize + 1, top);
        visibilityButton_->move(lockButton_->x() - ButtonGap - ButtonSize, top);
        if (hovered->visible)
            setLabel(visibilityButton_, tr("Hide layer"), ":/icons/eye.svg");
        else
            setLabel(visibilityButton_, tr("Show layer"), ":/icons/eye-off.svg");
        if (hovered->locked)
            setLabel(lockButton_, tr("Unlock layer"), ":/icons/lock.svg");
        else
            setLabel(lockButton_, tr("Lock layer"), ":/icons/unlock.svg");
    }
    visibilityButton_->setVisible(hovered != nullptr);
    lockButton_->setVisible(hovered != nullptr);

    if (!renamingId_.empty()) {
        const int row = rowOf(renamingId_);
        if (row >= 0) {
            const QRect name = nameRect(row);
            // Pulled 2 px left over the name area and inset 3 px at top and bottom.
            renameField_->setGeometry(name.adjusted(-2, 3, 0, -3));
        } else {
            renameField_->setGeometry(-1000, -1000, 10, 10); // its row is filtered or collapsed
        }
    }
}

void LayerTreeView::refreshScrollRange() {
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range ends where the last row meets the bottom edge; when all rows fit, the maximum is 0
    // and there is nothing to scroll.
    verticalScrollBar()->setRange(0, qMax(0, rowCount() * RowHeight - viewport()->height()));
}

void LayerTreeView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refreshScrollRange();
    placeOverlays();
}

void LayerTreeView::scrollContentsBy(int, int) {
    // Scrolling moves rows under a still cursor, so the hover row is found again from the cursor;
    // because the base scroll is replaced, the whole viewport is repainted.
    setHoveredRow(rowAt(viewport()->mapFromGlobal(QCursor::pos())));
    placeOverlays();
    viewport()->update();
}

bool LayerTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // Always consumed, so the base class shows no tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LayerTreeView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!listing_)
        return;
    // Only rows the viewport cuts are painted; last is capped at the final row.
    const int first = verticalScrollBar()->value() / RowHeight;
    const int last =
        qMin(rowCount() - 1, (verticalScrollBar()->value() + viewport()->height()) / RowHeight);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
}

void LayerTreeView::paintRow(QPainter& painter, int row) {
    const Node* node = nodeOfRow(row);
    if (!node)
        return;
    const LayerRow& r = listing_->rows[static_cast<std::size_t>(row)];
    const QRect rect = rowRect(row);
    const std::string id = idAt(row);
    const bool page = isPageRow(row);
    // Page rows never show as selected.
    const bool selected = !page && selected_.contains(id);

    painter.save();
    qreal opacity = 1;
    if (!node->visible)
        opacity *= HiddenOpacity;
    if (!draggedId_.empty() && id == draggedId_)
        opacity *= DraggedOpacity;
    painter.setOpacity(opacity);
    if (selected)
        painter.fillRect(rect, theme::AccentTint);
    else if (row == hoveredRow_)
        painter.fillRect(rect, theme::Hover);

    if (r.hasChildren) {
        const QRectF chevron = chevronRect(row);
        const bool collapsed = collapsed_ && collapsed_->contains(id);
        painter.save();
        painter.translate(chevron.center());
        if (collapsed)
            painter.rotate(-90); // pointing right
        painter.drawPixmap(QRectF(-ChevronSize / 2.0, -ChevronSize / 2.0, ChevronSize, ChevronSize),
                           chevron_, QRectF(chevron_.rect()));
        painter.restore();
    }

    QRect name = nameRect(row);
    // On the hovered row the name stops before the visibility button, so the text does not run
    // under the buttons.
    if (row == hoveredRow_ && !page)
        name.setRight(visibilityButton_->x() - ButtonGap);
    // The row being renamed shows the rename field instead of drawn text.
    if (id != renamingId_) {
        QFont font = painter.font();
        font.setWeight(page ? QFont::Medium : QFont::Normal);
        painter.setFont(font);
        painter.setPen(selected ? theme::TextPrimary : theme::TextSecondary);
        const QString text = QString::fromStdString(node->name);
        const QString elided = painter.fontMetrics().elidedText(
            text, Qt::ElideRight, qMax(0, name.width()), Qt::TextSingleLine);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    // The drop outline is drawn at full opacity even on a hidden or dragged row.
    painter.setOpacity(1);
    if (!dropTargetId_.empty() && id == dropTargetId_) {
        painter.setPen(QPen(theme::Accent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect).adjusted(1.5, 0.5, -1.5, -0.5));
    }
    painter.restore();
}

void LayerTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    // Any press first clears drag state left from an earlier press.
    endDrag();
    if (row < 0)
        return;
    const std::string id = idAt(row);
    if (event->button() == Qt::RightButton) {
        if (!isPageRow(row))
            emit contextMenuRequested(id, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (listing_->rows[static_cast<std::size_t>(row)].hasChildren &&
        chevronRect(row).contains(position)) {
        emit collapseToggled(id);
        return;
    }
    // A left click on a page row neither selects nor arms a drag.
    if (isPageRow(row))
        return;
    // A press on the row being renamed still selects it but does not arm a drag.
    if (id != renamingId_) {
        pressedId_ = id;
        pressPosition_ = position;
    }
    emit nodeClicked(id);
}

void LayerTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    if (!(event->buttons() & Qt::LeftButton)) {
        setHoveredRow(row);
        return;
    }
    if (draggedId_.empty()) {
        // A drag starts only once the pointer has moved startDragDistance (Manhattan length) from
        // the press.
        if (pressedId_.empty() || pressedId_ == renamingId_ ||
            (position - pressPosition_).manhattanLength() < QApplication::startDragDistance())
            return;
        draggedId_ = pressedId_;
        // The hover buttons are hidden for the whole drag.
        setHoveredRow(-1);
    }
    // The first row is never a drop target, and neither is the dragged row itself.
    const std::string over = row > 0 ? idAt(row) : std::string();
    std::string target = over == draggedId_ ? std::string() : over;
    if (target != dropTargetId_) {
        dropTargetId_ = std::move(target);
        viewport()->update();
    }
}

void LayerTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const std::string dragged = draggedId_;
    // Only a release over the target's row drops; anywhere else the drag just ends.
    const int row = rowAt(event->position().toPoint());
    // Example: drag A over B, then release over C: the target is empty and nothing is dropped.
    const std::string target = row > 0 && idAt(row) == dropTargetId_ ? dropTargetId_ : "";
    // Drag state is cleared before the signal, so a handler that rebuilds the listing sees no
    // leftover drag.
    endDrag();
    if (!dragged.empty() && !target.empty())
        emit dropped(dragged, target);
}

void LayerTreeView::endDrag() {
    const bool dragging = !draggedId_.empty() || !dropTargetId_.empty();
    draggedId_.clear();
    dropTargetId_.clear();
    pressedId_.clear();
    // A repaint is needed only when a faded row or a drop outline was showing.
    if (dragging)
        viewport()->update();
}

void LayerTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const int row = rowAt(position);
    // A double click outside the name area, on the chevron for instance, starts no rename.
    if (event->button() != Qt::LeftButton || row < 0 || !nameRect(row).contains(position))
        return;
    endDrag();
    startRenaming(row);
}

void LayerTreeView::leaveEvent(QEvent* event) {
    // The hover buttons sit inside, so reaching them does not leave the tree.
    setHoveredRow(-1);
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace quorvia::ui
