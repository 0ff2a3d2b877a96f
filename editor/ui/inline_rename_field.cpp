// SPDX-License-Identifier: MIT
#include "editor/ui/inline_rename_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace quorvia::ui {

// Starts at rest, with the label shown and the editor waiting behind it in the stack.
InlineRenameField::InlineRenameField(StartOn startOn, QWidget* parent)
    : QStackedWidget(parent), startOn_(startOn), label_(new QLabel(this)),
      editor_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("inlineRename"));
    label_->setObjectName(QStringLiteral("inlineRenameLabel"));
    editor_->setObjectName(QStringLiteral("inlineRenameEditor"));
    label_->setToolTip(tr("Double-click to rename"));
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    label_->setTextFormat(Qt::PlainText); // a name is never markup
    // Both children report to eventFilter: presses on the label start editing, and Escape, focus
    // loss and shortcut checks on the editor are handled there.
    label_->installEventFilter(this);
    editor_->installEventFilter(this);
    addWidget(label_);
    addWidget(editor_);
    setCurrentWidget(label_);
    // A Maximum horizontal policy lets the layout shrink the field below sizeHint but never
    // stretch it wider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Enter commits here; Escape and focus loss on the editor are caught in eventFilter instead.
    connect(editor_, &QLineEdit::returnPressed, this, [this] { finishEditing(true); });
}

void InlineRenameField::setValue(const QString& value) {
    value_ = value;
    refreshLabel();
    // While editing, the typed text is left alone so an outside update does not overwrite it;
    // startEditing reloads value_ on the next edit.
    if (!isEditing())
        editor_->setText(value);
}

bool InlineRenameField::isEditing() const {
    return currentWidget() == editor_;
}

void InlineRenameField::setCommitHandler(std::function<void(const QString&)> onCommit) {
    onCommit_ = std::move(onCommit);
}

void InlineRenameField::startEditing() {
    // Reloading value_ drops any text left over from an edit cancelled with Escape.
    editor_->setText(value_);
    setCurrentWidget(editor_);
    // sizeHint grows while editing, so the layout has to ask for it again.
    updateGeometry();
    editor_->setFocus(Qt::MouseFocusReason);
    editor_->selectAll();
}

void InlineRenameField::finishEditing(bool commit) {
    // Hiding the editor takes its focus away, which would commit a second time.
    if (!isEditing() || finishing_)
        return;
    finishing_ = true;
    // The text is read before the label comes back, and the handler runs only after finishing_ is
    // cleared, so the handler may call setValue or startEditing again.
    const QString text = editor_->text();
    setCurrentWidget(label_);
    updateGeometry();
    finishing_ = false;
    if (commit && onCommit_)
        onCommit_(text);
}

bool InlineRenameField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_) {
        const bool single =
            startOn_ == StartOn::SingleClick && event->type() == QEvent::MouseButtonPress;
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        if ((single || dbl) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            startEditing();
            // Consumed so the click does not also reach the label.
            return true;
        }
    } else if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                // No handler call and value_ untouched, so the label still shows the old name.
                finishEditing(false);
                return true;
            }
        } else if (event->type() == QEvent::ShortcutOverride) {
            // Keys typed into the field belong to the field, not to the editor's shortcuts.
            event->accept();
            return false;
        } else if (event->type() == QEvent::FocusOut) {
            // Not consumed: the event still goes on through the base filter after the commit.
            finishEditing(true);
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

void InlineRenameField::resizeEvent(QResizeEvent* event) {
    QStackedWidget::resizeEvent(event);
    refreshLabel();
}

// As wide as the whole value (the owner caps it with a maximum width); the label elides the rest.
QSize InlineRenameField::sizeHint() const {
    const int margins = label_->contentsMargins().left() + label_->contentsMargins().right();
    const int textWidth = label_->fontMetrics().horizontalAdvance(value_) + margins + 2;
    // Example: a value 80 px wide with no margins gives textWidth 82; at rest the hint is 82,
    // while editing it is max(98, 120) = 120, which leaves room to type a longer name.
    const int width = isEditing() ? qMax(textWidth + 16, 120) : textWidth;
    return {width, qMax(label_->sizeHint().height(), editor_->sizeHint().height())};
}

QSize InlineRenameField::minimumSizeHint() const {
    // A minimum width of 24 lets the owner squeeze the field down to little more than an ellipsis;
    // the height follows sizeHint.
    return {24, sizeHint().height()};
}

void InlineRenameField::refreshLabel() {
    // A name read from a file may hold line breaks; the label still keeps to one line.
    QString oneLine = value_;
    for (QChar& c : oneLine) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // The label's width after its margins; resizeEvent calls this again because that width changes
    // with the widget's size.
    const int available = label_->contentsRect().width();
    label_->setText(label_->fontMetrics().elidedText(oneLine, Qt::ElideRight, qMax(0, available)));
    updateGeometry();
}

} // namespace quorvia::ui
