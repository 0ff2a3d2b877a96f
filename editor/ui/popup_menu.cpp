// SPDX-License-Identifier: MIT
#include "editor/ui/popup_menu.h"

#include "editor/ui/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace quorvia::ui {
namespace {

// The soft shadow under a box of the same parent. Stacked translucent rounded rectangles,
// falling off outwards and dropping a little, read as one blurred shadow without the cost and
// input quirks of a graphics effect on a live widget.
class PopupShadow : public QWidget {
public:
    PopupShadow(int spread, int radius, QWidget* parent)
        : QWidget(parent), spread_(spread), radius_(radius) {
        // The shadow lets every mouse event through to the widgets under it and paints only its
        // own rings on a transparent background.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    // Covers `box` (parent coordinates) and the spread around it.
    void follow(const QRect& box) {
        setGeometry(box.adjusted(-spread_, -spread_, spread_, spread_));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF box = QRectF(rect()).adjusted(spread_, spread_, -spread_, -spread_);
        // Rings are painted from the outermost (i = spread) inward, each overlapping the last, so
        // alpha builds up toward the box. With spread 14, i = 14 gives t = 1, alpha 0.005, grow
        // 11.2 and no drop. i = 1 gives alpha about 0.057, grow 0.8 and a drop of about 3.7 px.
        for (int i = spread_; i > 0; --i) {
            const qreal t = static_cast<qreal>(i) / spread_;
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.06 * (1 - t) * (1 - t) + 0.005));
            const qreal grow = i * 0.8;
            const QRectF ring =
                box.adjusted(-grow, -grow * 0.5, grow, grow).translated(0, 4 * (1 - t));
            painter.drawRoundedRect(ring, radius_ + grow, radius_ + grow);
        }
    }

private:
    int spread_;
    int radius_;
};

} // namespace

PopupMenu::PopupMenu(Look look, QWidget* parent)
    : QWidget(parent), look_(look), shadow_(new PopupShadow(ShadowSpread, Radius, parent)) {
    setObjectName(QStringLiteral("popupMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(theme::uiFont(11));
    // The shadow stays hidden until showEvent shows it with the menu.
    shadow_->hide();
}

PopupMenu::~PopupMenu() {
    // The parent owns the shadow, so the menu deletes it here. If the shadow is already gone, the
    // QPointer yields nullptr and the delete does nothing.
    delete shadow_.data();
}

void PopupMenu::setRows(std::vector<PopupRow> rows) {
    rows_ = std::move(rows);
    // A hovered index past the new end is cleared. pressed_ is always cleared, so a release after
    // the rows change cannot choose a row pressed before.
    if (hovered_ >= static_cast<int>(rows_.size()))
        hovered_ = -1;
    pressed_ = -1;
    relayout();
    update();
}

int PopupMenu::rowHeight(const PopupRow& row) const {
    // A separator is 2 * 4 + 1 = 9 px high: a 1 px line centred between two gaps.
    return row.kind == PopupRow::Kind::Separator ? 2 * SeparatorGap + 1 : RowHeight;
}

void PopupMenu::relayout() {
    const QFontMetrics metrics(font());
    int width = MinimumWidth;
    int top = VerticalPadding;
    rowTops_.clear();
    for (const auto& row : rows_) {
        rowTops_.push_back(top);
        top += rowHeight(row);
        if (row.kind == PopupRow::Kind::Separator)
            continue;
        // Width example: a 100 px label with no indent and a 40 px shortcut needs 24 + 100 + 24 +
        // 40 = 188 px, which beats the minimum of 180.
        int needed = 2 * SidePadding + row.indent + metrics.horizontalAdvance(row.label);
        if (!row.shortcut.isEmpty())
            needed += ShortcutGap + metrics.horizontalAdvance(row.shortcut);
        width = std::max(width, needed);
    }
    // The current corner is read before resizing, and the box is placed again so the new size
    // still fits inside the parent.
    const QPoint topLeft = pos();
    // Height is the padding, plus every row, plus the padding again. Two items around a separator
    // give 4 + 26 + 9 + 26 + 4 = 69.
    setFixedSize(width, top + VerticalPadding);
    placeBoxAt(topLeft);
}

QRect PopupMenu::rowRect(int index) const {
    // An out-of-range index yields an empty rect, which contains no point and so is never hit.
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return {};
    const auto at = static_cast<std::size_t>(index);
    return {0, rowTops_[at], width(), rowHeight(rows_[at])};
}

int PopupMenu::rowAt(QPoint point) const {
    // Points in the top or bottom padding match no row and give -1.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rowRect(i).contains(point))
            return i;
    return -1;
}

void PopupMenu::placeBoxAt(QPoint topLeft) {
    QPoint corner = topLeft;
    if (QWidget* host = parentWidget()) {
        // Inside the window: flush against the far edge where it would stick out, never past
        // the near one.
        corner.setX(std::max(0, std::min(corner.x(), host->width() - width())));
        corner.setY(std::max(0, std::min(corner.y(), host->height() - height())));
    }
    move(corner);
}

void PopupMenu::placeShadow() {
    if (!shadow_)
        return;
    // The static_cast holds because shadow_ is only ever set to a PopupShadow.
    static_cast<PopupShadow*>(shadow_.data())->follow(geometry());
    // stackUnder keeps the shadow directly beneath the box, so it never draws over it.
    shadow_->stackUnder(this);
}

void PopupMenu::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeShadow();
}

void PopupMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeShadow();
}

void PopupMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeShadow();
    if (shadow_)
        shadow_->show();
}

void PopupMenu::hideEvent(QHideEvent* event) {
    if (shadow_)
        shadow_->hide();
    QWidget::hideEvent(event);
}

void PopupMenu::setHovered(int row) {
    // A row that is not enabled cannot be hovered, so it never gets the hover fill.
    if (row >= 0 && !rows_[static_cast<std::size_t>(row)].enabled)
        row = -1;
    if (row == hovered_)
        return;
    hovered_ = row;
    update();
}

bool PopupMenu::event(QEvent* event) {
    // Raised or lowered: the shadow goes along, directly beneath.
    if (event->type() == QEvent::ZOrderChange)
        placeShadow();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0 && !rows_[static_cast<std::size_t>(row)].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), rows_[static_cast<std::size_t>(row)].toolTip,
                               this, rowRect(row));
        else
            QToolTip::hideText();
        // The event is consumed in both branches, so the widget never shows a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void PopupMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels and keeps it crisp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath outline;
    outline.addRoundedRect(box, Radius, Radius);
    painter.fillPath(outline, theme::Panel);

    painter.save();
    // Clipping to the outline keeps hover fills out of the rounded corners.
    painter.setClipPath(outline);
    const QFontMetrics metrics(font());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const PopupRow& row = rows_[static_cast<std::size_t>(i)];
        const QRect area = rowRect(i);
        if (row.kind == PopupRow::Kind::Separator) {
            painter.fillRect(QRect(area.left(), area.top() + SeparatorGap, area.width(), 1),
                             theme::Hairline);
            continue;
        }
        const bool hovered = i == hovered_;
        if (hovered)
            painter.fillRect(area, theme::Hover);
        // Disabled rows are drawn with the look's opacity and text colour; opacity is reset to 1
        // after each row.
        painter.setOpacity(row.enabled ? 1 : look_.disabledOpacity);
        const QColor text = !row.enabled ? look_.disabledText
                            : hovered    ? theme::TextPrimary
                                         : theme::TextSecondary;
        const QRect textArea = area.adjusted(SidePadding, 0, -SidePadding, 0);
        painter.setPen(text);
        painter.drawText(
            textArea.adjusted(row.indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(row.label, Qt::ElideRight, textArea.width() - row.indent));
        if (!row.shortcut.isEmpty()) {
            painter.setPen(theme::TextMuted);
            painter.drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, row.shortcut);
        }
        painter.setOpacity(1);
    }
    painter.restore();

    // The border is drawn last and unclipped, so it lies over any hover fill at the edge.
    painter.setPen(QPen(theme::Hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event) {
    setHovered(rowAt(event->position().toPoint()));
}

void PopupMenu::leaveEvent(QEvent*) {
    setHovered(-1);
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
    // A right click on the menu itself does nothing; disabled rows ignore clicks.
    event->accept();
    // Only a left press records a row; any other button clears the pressed row, so its release
    // chooses nothing.
    pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    // A row is chosen only when the left button is pressed and released on that same row, and only
    // if it is an enabled Item. Dragging off the row cancels, and headings and separators never
    // trigger.
    const bool chosen = event->button() == Qt::LeftButton && row >= 0 && row == pressed_ &&
                        rows_[static_cast<std::size_t>(row)].kind == PopupRow::Kind::Item &&
                        rows_[static_cast<std::size_t>(row)].enabled;
    pressed_ = -1;
    if (chosen)
        emit triggered(row);
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape only emits the signal; closing the menu is up to whoever listens. Other keys get
        // QWidget's default handling.
        emit escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

ClickAwayLayer::ClickAwayLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("clickAwayLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickAwayLayer::mousePressEvent(QMouseEvent* event) {
    // The press is accepted so it does not pass on to the parent, then reported through pressed().
    event->accept();
    emit pressed();
}

} // namespace quorvia::ui
