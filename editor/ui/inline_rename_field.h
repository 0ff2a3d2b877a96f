// SPDX-License-Identifier: MIT
#pragma once

#include <QStackedWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace quorvia::ui {

// A one-line name that turns into a text field for renaming. At rest it shows the owner's value
// cut with an ellipsis; Enter or leaving the field hands the edited text, as typed, to the owner;
// Escape restores the value without calling the owner.
class InlineRenameField : public QStackedWidget {
    Q_OBJECT
public:
    enum class StartOn { DoubleClick, SingleClick };

    InlineRenameField(StartOn startOn, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return value_; }
    bool isEditing() const;
    void startEditing();
    void setCommitHandler(std::function<void(const QString&)> onCommit);

    QLabel* label() const { return label_; }
    QLineEdit* editor() const { return editor_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void finishEditing(bool commit);
    void refreshLabel();

    StartOn startOn_;
    QString value_;
    QLabel* label_;
    QLineEdit* editor_;
    std::function<void(const QString&)> onCommit_;
    bool finishing_ = false;
};

} // namespace quorvia::ui
