// SPDX-License-Identifier: MIT
#include "editor/ui/error_boundary.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace quorvia::ui {

ErrorBoundary::ErrorBoundary(QString title, Factory factory, QWidget* parent)
    : QStackedWidget(parent), factory_(std::move(factory)), errorView_(new QWidget(this)),
      title_(new QLabel(title.isEmpty() ? tr("Something went wrong") : title, errorView_)),
      message_(new QLabel(errorView_)), tryAgain_(new QPushButton(tr("Try again"), errorView_)) {
    errorView_->setObjectName(QStringLiteral("errorView"));
    title_->setObjectName(QStringLiteral("errorTitle"));
    message_->setObjectName(QStringLiteral("errorMessage"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setMaximumWidth(448);
    tryAgain_->setObjectName(QStringLiteral("primaryButton"));
    tryAgain_->setCursor(Qt::PointingHandCursor);

    auto* layout = new QVBoxLayout(errorView_);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    layout->addWidget(message_, 0, Qt::AlignHCenter);
    layout->addWidget(tryAgain_, 0, Qt::AlignHCenter);
    layout->addStretch();
    addWidget(errorView_);

    connect(tryAgain_, &QPushButton::clicked, this, [this] { build(); });
    // Widgets come and go inside the content, so the watch is on the whole application and
    // each paint event is claimed by the boundary nearest its widget.
    qApp->installEventFilter(this);
    build();
}

bool ErrorBoundary::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    QWidget* nearest = static_cast<QWidget*>(watched);
    while (nearest && !qobject_cast<ErrorBoundary*>(nearest))
        nearest = nearest->parentWidget();
    if (nearest != this || watched == this || event == delivering_)
        return false;
    // Delivered again through the application, so that the widget's own event filters run as
    // they would (a scroll area paints its viewport from one); this filter lets that copy pass.
    // The class name is static text, so a frame pays for no label it will not print.
    QEvent* const outer = std::exchange(delivering_, event);
    guard(watched->metaObject()->className(), [&] { QCoreApplication::sendEvent(watched, event); });
    delivering_ = outer;
    return true;
}

void ErrorBoundary::build() {
    if (content_) {
        removeWidget(content_);
        content_->deleteLater();
        content_ = nullptr;
    }
    guard("building the interface", [this] {
        content_ = factory_(this);
        addWidget(content_);
        setCurrentWidget(content_);
    });
}

bool ErrorBoundary::guard(const char* where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& error) {
        fail(where, QString::fromUtf8(error.what()));
    } catch (...) {
        fail(where, tr("Unknown error"));
    }
    return false;
}

bool ErrorBoundary::guardFrom(QWidget* widget, const char* where, const std::function<void()>& fn) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* boundary = qobject_cast<ErrorBoundary*>(w))
            return boundary->guard(where, fn);
    }
    fn();
    return true;
}

void ErrorBoundary::fail(const char* where, const QString& message) {
    qCritical().noquote() << "Quorvia render error:" << message << "in" << where;
    message_->setText(message);
    setCurrentWidget(errorView_);
}

} // namespace quorvia::ui
