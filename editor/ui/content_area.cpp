// SPDX-License-Identifier: MIT
#include "editor/ui/content_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quorvia::ui {
namespace {

// Side of the square grip, and the base of its offset from the area's bottom-right corner.
constexpr int GripSide = 10;

// The corner handle: dragging it sets the area's height.
class HeightGrip : public QWidget {
public:
    // A child of the area, so resizeEvent positions it in the area's own coordinates.
    explicit HeightGrip(QPlainTextEdit* area) : QWidget(area), area_(area) {
        setObjectName(QStringLiteral("contentGrip"));
        setFixedSize(GripSide, GripSide);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
        painter.drawLine(QPointF(GripSide - 2, 3), QPointF(3, GripSide - 2));
        painter.drawLine(QPointF(GripSide - 2, 6.5), QPointF(6.5, GripSide - 2));
    }
    // Records the press in global coordinates and the height at that moment, so the drag is
    // measured from the press even while the area resizes under the cursor.
    void mousePressEvent(QMouseEvent* event) override {
        pressY_ = event->globalPosition().y();
        startHeight_ = area_->height();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // For example, from 52 moving up 30 gives 22, clamped to MinimumHeight (52); moving down
        // 40 gives 92.
        const int height = startHeight_ + static_cast<int>(event->globalPosition().y() - pressY_);
        // setFixedHeight pins both the minimum and maximum, so the layout cannot change the
        // height.
        area_->setFixedHeight(std::max(ContentArea::MinimumHeight, height));
    }

private:
    QPlainTextEdit* area_;
    double pressY_ = 0;
    int startHeight_ = 0;
};

} // namespace

// Tab moves focus instead of inserting a tab character, and the area starts at the minimum height.
ContentArea::ContentArea(QWidget* parent) : QPlainTextEdit(parent), grip_(new HeightGrip(this)) {
    setObjectName(QStringLiteral("contentArea"));
    setPlaceholderText(tr("Type here"));
    setTabChangesFocus(true);
    setFixedHeight(MinimumHeight);
}

// Shift+Enter must be tested before plain Enter, or it would commit instead of breaking the line.
void ContentArea::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() & Qt::ShiftModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (enter) {
        clearFocus(); // commits on the way out
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // cancelling_ is raised around onCancel and clearFocus so the focusOutEvent caused by
        // clearFocus skips onCommit; it is reset once focus has left.
        cancelling_ = true;
        if (onCancel)
            onCancel();
        clearFocus();
        cancelling_ = false;
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Any loss of focus commits unless it comes from Escape.
void ContentArea::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!cancelling_ && onCommit)
        onCommit();
}

void ContentArea::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // Keeps the grip 1 px in from the bottom-right corner after every resize.
    grip_->move(width() - GripSide - 1, height() - GripSide - 1);
}

} // namespace quorvia::ui
