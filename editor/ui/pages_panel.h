// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/page_item_list.h"

#include <QWidget>

class QToolButton;

namespace quorvia::ui {

// The "Pages" tab of the left panel: a header with "Add page" over a vertically scrolling list
// of one row per page, in page order, the active page's row highlighted.
class PagesPanel : public QWidget {
    Q_OBJECT
public:
    PagesPanel(EditorContext context, QWidget* parent = nullptr);

    QToolButton* addButton() const { return add_; }
    const PageItemList& rows() const { return rows_; }

private:
    QToolButton* add_;
    QWidget* content_;
    PageItemList rows_;
};

} // namespace quorvia::ui
