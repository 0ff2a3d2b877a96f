// SPDX-License-Identifier: MIT
#include "editor/ui/page_item_list.h"

#include "editor/document/document_store.h"

#include <QBoxLayout>
#include <algorithm>

namespace quorvia::ui {

PageItemList::PageItemList(EditorContext context, PageItem::Look look, QWidget* owner,
                           QBoxLayout* layout)
    : context_(context), look_(look), owner_(owner), layout_(layout) {}

// Scans the items in order and returns the first whose page id matches, or nullptr when no item
// has that id.
PageItem* PageItemList::item(std::string_view pageId) const {
    const auto found =
        std::ranges::find_if(items_, [&](const PageItem* i) { return i->pageId() == pageId; });
    return found == items_.end() ? nullptr : *found;
}

PageItem* PageItemList::activeItem() const {
    // Returns the first item whose active flag is set, or nullptr; the flag is the one the last
    // sync passed to present.
    const auto found = std::ranges::find_if(items_, &PageItem::isActive);
    return found == items_.end() ? nullptr : *found;
}

void PageItemList::sync() {
    const DocumentState& state = context_.document.state();
    // The check is skipped on the first call, because synced_ starts false. After that, nothing is
    // rebuilt while the node map still shares storage with the copy kept at the last sync and the
    // active page id is unchanged.
    if (synced_ && state.document.nodes.sharesStorageWith(seenNodes_) &&
        state.document.activePageId == seenActivePage_)
        return;
    synced_ = true;
    seenNodes_ = state.document.nodes;
    seenActivePage_ = state.document.activePageId;

    // An item is reused for each page that still exists, so it keeps its state, such as an open
    // rename field; only a new page gets a new item, parented to owner_.
    const std::vector<NodePtr> pages = context_.document.getPages();
    std::vector<PageItem*> next;
    next.reserve(pages.size());
    for (const NodePtr& page : pages) {
        PageItem* existing = item(page->id);
        next.push_back(existing ? existing : new PageItem(context_, page->id, look_, owner_));
    }
    for (PageItem* old : items_) {
        if (std::ranges::find(next, old) != next.end())
            continue;
        // Hidden first: an open rename field loses its focus (and commits nothing, its page is
        // gone) before the item goes. Deleted later: this may run inside that field's own call.
        layout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    items_ = std::move(next);

    // With a single page every item hides its delete button; with two or more, all of them show
    // it.
    const bool deletable = pages.size() > 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PageItem* pageItem = items_[i];
        const int index = static_cast<int>(i);
        // Index i counts from the start of the layout, so the items stay ahead of whatever was
        // added after them. An item is moved only when it sits at the wrong index.
        if (layout_->indexOf(pageItem) != index) {
            layout_->removeWidget(pageItem);
            layout_->insertWidget(index, pageItem);
        }
        pageItem->present(QString::fromStdString(pages[i]->name), pages[i]->id == seenActivePage_,
                          deletable);
        pageItem->show();
    }
}

} // namespace quorvia::ui
