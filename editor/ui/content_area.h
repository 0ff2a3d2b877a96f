// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace quorvia::ui {

// The multi-line field of a text's content. Enter commits and leaves, Shift+Enter breaks the
// line, Escape leaves without committing; leaving the field any other way commits. A handle at
// its bottom-right corner drags its height (never below the minimum).
class ContentArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ContentArea(QWidget* parent = nullptr);

    // Called to commit the working text; and to put the stored text back on Escape.
    std::function<void()> onCommit;
    std::function<void()> onCancel;

    static constexpr int MinimumHeight = 52;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* grip_;
    bool cancelling_ = false;
};

} // namespace quorvia::ui
