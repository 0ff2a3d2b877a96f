// SPDX-License-Identifier: MIT
#include "editor/ui/wrap_layout.h"

#include <QWidget>
#include <algorithm>

namespace quorvia::ui {

// Margins default to zero; the spacing becomes the gap both between items and between rows.
WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes them here; takeAt hands ownership back to the caller.
WrapLayout::~WrapLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // An out-of-range index gives null.
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int WrapLayout::heightForWidth(int width) const {
    // Measures only: with place false, no item is moved.
    return arrange(QRect(0, 0, width, 0), false);
}

// The hint equals the minimum: the widest and the tallest single item plus the margins, as if
// every item sat on its own row.
QSize WrapLayout::sizeHint() const {
    return minimumSize();
}

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue; // hidden widgets take no room
        const QSize size = item->sizeHint();
        // An item wraps only when it is not first in its row, so an item wider than the area still
        // gets a row to itself and overflows it. QRect::right() is x + width − 1, hence the + 1.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap_;
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // For example, two rows of 24 px with a gap of 4 and no margins give 28 + 24 − 0 = 52. An
    // empty layout returns just the top and bottom margins.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace quorvia::ui
