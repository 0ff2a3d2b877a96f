// SPDX-License-Identifier: MIT
#include "editor/ui/recovery_block.h"

#include "editor/ui/elided_label.h"
#include "editor/ui/row_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {

// One copy: its name over where it belongs and when it was written, "Discard" at the end.
// Styled as a recent file row, which it sits above.
class RecoveryRow : public QWidget {
public:
    // The row keeps only the open callback. Discard is wired straight to the button's clicked
    // signal, with the row as the context object, so the connection ends when the row is
    // destroyed.
    RecoveryRow(const RecoveryCopy& copy, std::function<void()> open, std::function<void()> discard,
                QWidget* parent)
        : QWidget(parent), open_(std::move(open)) {
        // RecoveryBlock::rows finds rows by this object name, through listRows, so it must stay
        // "recoveryRow". The name also picks the row's style rules.
        setObjectName(QStringLiteral("recoveryRow"));
        // WA_StyledBackground lets the style sheet paint this plain QWidget's background. WA_Hover
        // gives it hover events, so a hover look can be styled.
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        auto* name = new ElidedLabel(copy.name, this);
        name->setObjectName(QStringLiteral("recentName"));
        // A copy with no original path belongs to a document that was never saved, so its detail
        // reads "Untitled · " followed by the time.
        const QString where = copy.originalPath.value_or(RecoveryBlock::tr("Untitled"));
        // The time is shown in the user's locale, in the short form.
        const QString when = QLocale().toString(copy.savedAt, QLocale::ShortFormat);
        auto* detail = new ElidedLabel(where + QStringLiteral(" · ") + when, this);
        detail->setObjectName(QStringLiteral("recentFolder"));
        auto* discardButton = new QPushButton(RecoveryBlock::tr("Discard"), this);
        discardButton->setObjectName(QStringLiteral("textButton"));
        discardButton->setCursor(Qt::PointingHandCursor);
        connect(discardButton, &QPushButton::clicked, this, std::move(discard));
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(name);
        text->addWidget(detail);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(12);
        layout->addLayout(text, 1);
        layout->addWidget(discardButton);
        // The tooltip carries the full path, which the elided detail label may cut short.
        setToolTip(where);
    }

protected:
    // The open callback runs on release, not on press, and only when the release is still inside
    // the row. Pressing and then dragging out cancels the open. Clicks on Discard are taken by the
    // button itself.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            open_();
    }

private:
    std::function<void()> open_;
};

} // namespace

// The block starts hidden; setCopies shows it once there is something to recover.
RecoveryBlock::RecoveryBlock(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recoveryBlock"));
    auto* header = new QLabel(tr("Recover unsaved work").toUpper(), this);
    header->setObjectName(QStringLiteral("recentHeader"));
    QFont headerFont = header->font();
    // Adds 0.6 pixels of absolute letter spacing to the upper-cased header text.
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    header->setFont(headerFont);
    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("recentList"));
    list_->setAttribute(Qt::WA_StyledBackground);
    // The rows are inset by one pixel on every side of the list widget, with no gap between them.
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(1, 1, 1, 1);
    rows_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(header);
    layout->addWidget(list_);
    hide();
}

void RecoveryBlock::setCopies(const std::vector<RecoveryCopy>& copies) {
    std::vector<QWidget*> rows;
    for (const RecoveryCopy& copy : copies) {
        // Each lambda captures the RecoveryCopy by value, so it stays valid after `copies` is
        // gone. The handler is read at click time, so a handler set after setCopies still takes
        // effect. With no handler set, a click does nothing.
        rows.push_back(new RecoveryRow(
            copy,
            [this, copy] {
                if (onOpen_)
                    onOpen_(copy);
            },
            [this, copy] {
                if (onDiscard_)
                    onDiscard_(copy);
            },
            list_));
    }
    // setListRows deletes the previous rows first, so each call replaces the list rather than
    // adding to it.
    setListRows(list_, rows_, rows);
    // An empty vector hides the whole block, header included.
    setVisible(!copies.empty());
}

std::vector<QWidget*> RecoveryBlock::rows() const {
    // Filtering by name leaves out the hairline dividers that setListRows puts between rows.
    return listRows(rows_, QStringLiteral("recoveryRow"));
}

} // namespace quorvia::ui
