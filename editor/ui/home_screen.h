// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quorvia::ui {

// The start screen: icon, title, tagline and the "New file" / "Open file…" buttons, with Ctrl+N
// (Cmd+N) and Ctrl+O as their keys.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

    void setNewFileHandler(std::function<void()> handler) { onNewFile_ = std::move(handler); }

    QPushButton* newFileButton() const { return newFile_; }
    QPushButton* openFileButton() const { return openFile_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* newFile_;
    QPushButton* openFile_;
    std::function<void()> onNewFile_;
};

// The application icon at `size` logical pixels with rounded corners of `radius`.
QPixmap roundedAppIcon(int size, int radius, qreal devicePixelRatio);

} // namespace quorvia::ui
