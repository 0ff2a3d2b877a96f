// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>

class QToolButton;

namespace quorvia::ui {

class InlineRenameField;

// The yes/no question asked before a page and everything on it is deleted.
QString deletePageQuestion(const QString& pageName);

// Asks the host's confirmation and, only on OK, deletes the page and marks the document dirty.
// Nothing happens when `guard` is gone by the time the user answers (the screen was closed).
// Answers whether the page was deleted.
QCoro::Task<bool> confirmDeletePage(EditorContext context, std::string pageId, QString pageName,
                                    const QObject* guard);

// The "Add page" button (plus icon): adds a page, which becomes the active one, and marks the
// document dirty.
QToolButton* addPageButton(EditorContext context, QWidget* parent);

// One page as the pages tab (a row) and the page strip (a tab) show it, left to right: the square
// switch button, the name (a double-click renames it) and, only while the document has more
// than one page, the delete button: the text "Delete" in a row, a cross in a tab.
class PageItem : public QWidget {
    Q_OBJECT
public:
    enum class Look { Row, Tab };

    PageItem(EditorContext context, std::string pageId, Look look, QWidget* parent = nullptr);

    const std::string& pageId() const { return pageId_; }
    bool isActive() const { return active_; }

    // Shows the page as it now is. The name shown follows `name` except while it is being edited.
    void present(const QString& name, bool active, bool deletable);

    QToolButton* switchButton() const { return switch_; }
    InlineRenameField* nameField() const { return name_; }
    QToolButton* deleteButton() const { return delete_; }

private:
    void rename(const QString& text);

    EditorContext context_;
    std::string pageId_;
    QToolButton* switch_;
    InlineRenameField* name_;
    QToolButton* delete_;
    bool active_ = false;
};

} // namespace quorvia::ui
