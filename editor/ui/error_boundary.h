// SPDX-License-Identifier: MIT
#pragma once

#include <QStackedWidget>
#include <exception>
#include <functional>

class QLabel;
class QPushButton;

namespace quorvia::ui {

// Hosts a part of the interface built by a factory. When building it, painting any widget inside
// it, or any update run through `guard` throws, the part is replaced by an error view with the
// message and "Try again", which builds the part afresh. The stores are not touched by a failure.
class ErrorBoundary : public QStackedWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // `title` is what the error view says; empty means the generic "Something went wrong".
    ErrorBoundary(QString title, Factory factory, QWidget* parent = nullptr);

    // Runs `fn`; a thrown exception shows the error view and is logged with `where`.
    bool guard(const char* where, const std::function<void()>& fn);

    // Runs `fn` under the nearest boundary above `widget`, or unguarded when there is none.
    static bool guardFrom(QWidget* widget, const char* where, const std::function<void()>& fn);

    QWidget* content() const { return content_; }
    bool hasFailed() const { return currentWidget() == errorView_; }
    QLabel* errorTitle() const { return title_; }
    QLabel* errorMessage() const { return message_; }
    QPushButton* tryAgainButton() const { return tryAgain_; }

protected:
    // Paint events of the widgets inside are delivered from here, under `guard`: an exception
    // escaping a paintEvent would otherwise unwind through the event loop and end the process.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fail(const char* where, const QString& message);

    Factory factory_;
    QWidget* content_ = nullptr;
    QWidget* errorView_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* tryAgain_;
    // The paint event being delivered under the guard.
    QEvent* delivering_ = nullptr;
};

} // namespace quorvia::ui
