// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QStackedWidget;

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

class ErrorBoundary;
class HomeScreen;
class ToastLayer;

// The whole editor as one widget: its three stores, the home and editor screens and the toast
// layer above them. It reaches the host only through the command channel it is given.
class EditorRoot : public QWidget {
    Q_OBJECT
public:
    explicit EditorRoot(host::CommandChannel& channel, QWidget* parent = nullptr);
    ~EditorRoot() override;

    EditorContext context() const;
    HomeScreen* homeScreen() const { return home_; }
    // The boundary around the editor screen; its content is the EditorScreen.
    ErrorBoundary* editorBoundary() const { return editorBoundary_; }
    ToastLayer* toastLayer() const { return toasts_; }

    // The flows behind the screen switches; each finishes asynchronously.
    QCoro::Task<> startNewFile();
    QCoro::Task<> goHome();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshScreen();
    void refreshTitle();

    struct Stores;
    host::CommandChannel& channel_;
    std::unique_ptr<Stores> stores_;
    QStackedWidget* screens_;
    HomeScreen* home_;
    ErrorBoundary* editorBoundary_;
    ToastLayer* toasts_;
    QString lastTitle_;
};

} // namespace quorvia::ui
