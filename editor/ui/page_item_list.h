// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"
#include "editor/ui/page_controls.h"

#include <string>
#include <string_view>
#include <vector>

class QBoxLayout;

namespace quorvia::ui {

// Keeps one PageItem per page of the document, in page order, at the start of a layout (what
// follows them there, such as an "Add page" button, stays after them). An item lives as long
// as its page: a rename or a switch updates it in place, so a name being edited survives
// changes elsewhere in the document.
class PageItemList {
public:
    PageItemList(EditorContext context, PageItem::Look look, QWidget* owner, QBoxLayout* layout);

    // Brings the items in step with the document; cheap when no node and no active page changed.
    void sync();

    const std::vector<PageItem*>& items() const { return items_; }
    PageItem* item(std::string_view pageId) const;
    PageItem* activeItem() const;

private:
    EditorContext context_;
    PageItem::Look look_;
    QWidget* owner_;
    QBoxLayout* layout_;
    std::vector<PageItem*> items_;
    // What the items were last made from.
    OrderedMap<NodePtr> seenNodes_;
    std::string seenActivePage_;
    bool synced_ = false;
};

} // namespace quorvia::ui
