// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/recovery_copies.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvia::ui {

class RecoveryBlock;

// The start screen: icon, title, tagline, the "New file" / "Open file…" buttons with Ctrl+N
// (Cmd+N) and Ctrl+O as their keys, the unsaved work left to recover and the recently used
// files.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

    void setNewFileHandler(std::function<void()> handler) { onNewFile_ = std::move(handler); }
    void setOpenFileHandler(std::function<void()> handler) { onOpenFile_ = std::move(handler); }
    void setOpenRecentHandler(std::function<void(const QString&)> handler) {
        onOpenRecent_ = std::move(handler);
    }
    void setClearRecentHandler(std::function<void()> handler) {
        onClearRecent_ = std::move(handler);
    }

    // Shows the recovery block for these copies; none hides it.
    void setRecoveryCopies(const std::vector<RecoveryCopy>& copies);
    // Shows the recent files block for these paths, newest first; none hides it.
    void setRecentFiles(const std::vector<std::string>& paths);

    QPushButton* newFileButton() const { return newFile_; }
    QPushButton* openFileButton() const { return openFile_; }
    QWidget* recentBlock() const { return recentBlock_; }
    RecoveryBlock* recoveryBlock() const { return recoveryBlock_; }
    QPushButton* clearRecentButton() const { return clearRecent_; }
    // The rows of the recent block, in list order.
    std::vector<QWidget*> recentRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* newFile_;
    QPushButton* openFile_;
    QWidget* recoveryGap_;
    RecoveryBlock* recoveryBlock_;
    QWidget* recentGap_;
    QWidget* recentBlock_;
    QPushButton* clearRecent_;
    QWidget* recentList_;
    QVBoxLayout* recentRows_;
    std::function<void()> onNewFile_;
    std::function<void()> onOpenFile_;
    std::function<void(const QString&)> onOpenRecent_;
    std::function<void()> onClearRecent_;
};

// The application icon at `size` logical pixels with rounded corners of `radius`.
QPixmap roundedAppIcon(int size, int radius, qreal devicePixelRatio);

} // namespace quorvia::ui
