// SPDX-License-Identifier: MIT
#pragma once

#include <QTextEdit>

class QColor;
class QFocusEvent;
class QKeyEvent;

namespace quorvia {

// The field laid over the canvas while a text node is typed in: no frame, background, margin or
// scroll bars, one line tall (further lines are hidden), its text and caret in the node's
// colour. Keys typed in it stay in it. Enter asks to commit, Shift+Enter starts a new line,
// Escape asks to cancel, and losing the keyboard focus asks to commit as well.
class TextOverlay : public QTextEdit {
    Q_OBJECT

public:
    explicit TextOverlay(QWidget* parent);

    // Shows `text` without reporting it as typed.
    void setInitialText(const QString& text);
    // Font family text as documents write it ("Inter, sans-serif"), size in logical pixels.
    void setAppearance(const QString& family, double pixelSize, const QColor& colour);

    QString text() const { return toPlainText(); }
    double lineHeightFactor() const { return kLineHeight; }

signals:
    void edited(const QString& text);
    void commitRequested(const QString& text);
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static constexpr double kLineHeight = 1.2;
    void applyLineHeight();

    bool settingText_ = false;
    QString family_;
    double pixelSize_ = 0;
    QString colourName_;
};

} // namespace quorvia
