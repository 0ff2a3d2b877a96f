// SPDX-License-Identifier: MIT
#include "editor/ui/toast_layer.h"

#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"
#include "editor/ui/ui_store.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QStyle>

namespace quorvia::ui {
namespace {
// Also serves as the minimum side margin when the label is sized in place().
constexpr int BottomGap = 24;
constexpr int MaxWidth = 448;
} // namespace

ToastLayer::ToastLayer(UiStore& ui, QWidget* parent)
    : QWidget(parent), ui_(ui), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("toastLayer"));
    // The layer covers the whole parent; letting the mouse through means clicks reach the widgets
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    label_->setObjectName(QStringLiteral("toast"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(label_);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 115));
    label_->setGraphicsEffect(shadow);
    label_->hide();

    timer_.setSingleShot(true);
    timer_.setInterval(DurationMs);
    // Only clears the store. The resulting store change calls refresh(), which hides the label.
    connect(&timer_, &QTimer::timeout, this, [this] { ui_.clearToast(); });

    // The parent is dereferenced here, so it must not be null. The filter keeps the layer the
    // parent's size.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    watchStore(ui_, this, [this] { refresh(); });
    refresh();
}

bool ToastLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastLayer::refresh() {
    const auto& state = ui_.state();
    if (!state.toast) {
        timer_.stop();
        label_->hide();
        return;
    }
    // Skips store changes that leave the same toast in place, so they do not restart the timer. A
    // new showToast always has a new serial, even with identical text.
    if (state.toastSerial == shownSerial_)
        return;
    shownSerial_ = state.toastSerial;
    label_->setText(QString::fromStdString(state.toast->text));
    label_->setProperty("variant", state.toast->variant == ToastVariant::Error
                                       ? QStringLiteral("error")
                                       : QStringLiteral("default"));
    // Re-polishing makes the stylesheet re-evaluate selectors on the "variant" property that has
    // just changed.
    label_->style()->unpolish(label_);
    label_->style()->polish(label_);
    label_->show();
    place();
    // Raises the layer above any siblings created after it.
    raise();
    timer_.start();
}

void ToastLayer::place() {
    if (!label_->isVisible())
        return;
    // For example, a 400 px wide parent gives min(448, 400 − 48) = 352.
    const int maxWidth = qMin(MaxWidth, width() - 2 * BottomGap);
    label_->setMaximumWidth(maxWidth);
    const QSize hint = label_->sizeHint();
    const int w = qMin(hint.width(), maxWidth);
    // With word wrap on, this is the height needed at width w; when the label reports no height
    // for width, the size hint's height is used.
    const int h = label_->heightForWidth(w) > 0 ? label_->heightForWidth(w) : hint.height();
    label_->setGeometry((width() - w) / 2, height() - BottomGap - h, w, h);
}

} // namespace quorvia::ui
