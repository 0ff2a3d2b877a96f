// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/recent_files.h"
#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QStackedWidget;

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

class Autosave;
class ErrorBoundary;
class HomeScreen;
class RecoveryWriter;
struct RecoveryCopy;
class ToastLayer;

// The whole editor as one widget: its three stores, the home and editor screens and the toast
// layer above them. It reaches the host only through the command channel it is given.
class EditorRoot : public QWidget {
    Q_OBJECT
public:
    // `storage` keeps the recent files; without one the application's settings are used.
    explicit EditorRoot(host::CommandChannel& channel,
                        std::unique_ptr<KeyValueStorage> storage = nullptr,
                        QWidget* parent = nullptr);
    ~EditorRoot() override;

    EditorContext context() const;
    HomeScreen* homeScreen() const { return home_; }
    // The boundary around the editor screen; its content is the EditorScreen.
    ErrorBoundary* editorBoundary() const { return editorBoundary_; }
    ToastLayer* toastLayer() const { return toasts_; }
    Autosave* autosave() const { return autosave_; }
    RecoveryWriter* recoveryWriter() const { return recovery_; }

    // The flows behind the screen switches; each finishes asynchronously.
    QCoro::Task<> startNewFile();
    // Opens `path`, or asks for a file without one; from a recent row a failure re-reads the list.
    QCoro::Task<> startOpenFile(std::optional<QString> path);
    QCoro::Task<> goHome();
    // Opens a recovery copy as unsaved work, or deletes it; then the home screen's list follows.
    QCoro::Task<> startRecover(RecoveryCopy copy);
    QCoro::Task<> discardRecoveryCopy(RecoveryCopy copy);
    // Re-reads the recovery copies into the home screen.
    QCoro::Task<> refreshRecoveryCopies();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshScreen();
    void refreshTitle();
    void refreshRecentFiles();

    struct Stores;
    host::CommandChannel& channel_;
    std::unique_ptr<Stores> stores_;
    QStackedWidget* screens_;
    HomeScreen* home_;
    ErrorBoundary* editorBoundary_;
    ToastLayer* toasts_;
    Autosave* autosave_;
    RecoveryWriter* recovery_;
    QString lastTitle_;
};

} // namespace quorvia::ui
