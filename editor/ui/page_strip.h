// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/page_item_list.h"

#include <QScrollArea>

class QToolButton;

namespace quorvia::ui {

// The bar under the canvas: one tab per page, in page order, each at most 200 px wide, the
// active one highlighted, then "Add page". It scrolls sideways (also with the wheel) when the
// tabs do not fit, and brings the active tab into view when another page becomes active.
class PageStrip : public QScrollArea {
    Q_OBJECT
public:
    PageStrip(EditorContext context, QWidget* parent = nullptr);

    QToolButton* addButton() const { return add_; }
    const PageItemList& tabs() const { return tabs_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void refresh();

    EditorContext context_;
    QWidget* content_;
    QToolButton* add_;
    PageItemList tabs_;
    std::string shownActivePage_;
};

} // namespace quorvia::ui
