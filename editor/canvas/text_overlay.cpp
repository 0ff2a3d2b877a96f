// SPDX-License-Identifier: MIT
#include "editor/canvas/text_overlay.h"

#include "editor/render/paint_style.h"

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <utility>

namespace quorvia {

TextOverlay::TextOverlay(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("canvasTextEditor"));
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setTabChangesFocus(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!settingText_)
            emit edited(toPlainText());
    });
    hide();
}

void TextOverlay::setInitialText(const QString& text) {
    settingText_ = true;
    setPlainText(text);
    applyLineHeight();
    settingText_ = false;
}

void TextOverlay::applyLineHeight() {
    // A format change is no typing.
    const bool wasSetting = std::exchange(settingText_, true);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    settingText_ = wasSetting;
}

void TextOverlay::setAppearance(const QString& family, double pixelSize, const QColor& colour) {
    const QString colourName = colour.name(QColor::HexArgb);
    if (family == family_ && pixelSize == pixelSize_ && colourName == colourName_)
        return;
    family_ = family;
    pixelSize_ = pixelSize;
    colourName_ = colourName;
    // The renderer's faces turn a CSS family list into Qt families; the weight of the node is
    // not shown while typing.
    FontCache fonts;
    QFont font = fonts.face(family.toStdString(), 400, pixelSize).font;
    setFont(font);
    document()->setDefaultFont(font);
    // A style sheet of its own keeps the application's field styling off the canvas. It names
    // the font too: the application's sheet gives every widget its chrome font, and a sheet's
    // font wins over setFont.
    const QString rgba = QStringLiteral("rgba(%1,%2,%3,%4)")
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue())
                             .arg(colour.alphaF());
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; "
                                 "margin: 0; color: %1; selection-background-color: "
                                 "rgba(13,153,255,0.35); selection-color: %1; "
                                 "font-family: \"%2\"; font-size: %3px; font-weight: 400; }")
                      .arg(rgba, font.family())
                      .arg(font.pixelSize()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    applyLineHeight();
}

void TextOverlay::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        emit commitRequested(toPlainText());
        return;
    }
    if (enter) {
        // A plain line feed, whatever modifiers came with the key.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit cancelRequested();
        return;
    }
    QTextEdit::keyPressEvent(event);
    // Whatever the field does not use stays here: no canvas or editor shortcut sees it.
    event->accept();
}

void TextOverlay::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // The field's own pop-up menu takes the focus only for a while; anything else ends the edit.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (isVisible())
        emit commitRequested(toPlainText());
}

} // namespace quorvia
