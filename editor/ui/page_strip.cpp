// SPDX-License-Identifier: MIT
#include "editor/ui/page_strip.h"

#include "editor/document/document_store.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace quorvia::ui {
namespace {

QHBoxLayout* rowOf(QWidget* content, QWidget* addButton) {
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(addButton); // the tabs go before it
    row->addStretch();
    return row;
}

} // namespace

// The initializers depend on the field order in the header. content_ must exist before add_ is
// parented to it, and add_ before rowOf puts it into the row that tabs_ fills.
PageStrip::PageStrip(EditorContext context, QWidget* parent)
    : QScrollArea(parent), context_(context), content_(new QWidget),
      add_(addPageButton(context, content_)),
      tabs_(context, PageItem::Look::Tab, content_, rowOf(content_, add_)) {
    setObjectName(QStringLiteral("pageStrip"));
    setFixedHeight(theme::PageStripHeight);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setObjectName(QStringLiteral("pageStripViewport"));
    content_->setObjectName(QStringLiteral("pageStripContent"));
    setWidget(content_);

    // Every store change refreshes the strip, and the first call fills it from the current state
    // at once.
    watchStore(context_.document, this, [this] { refresh(); });
    refresh();
}

void PageStrip::refresh() {
    tabs_.sync();
    const std::string& active = context_.document.state().document.activePageId;
    // The strip scrolls only when the active page differs from the one last brought into view.
    // shownActivePage_ starts empty, so the first refresh scrolls unless the active id is empty
    // too.
    if (active == shownActivePage_)
        return;
    shownActivePage_ = active;
    // After the layout has placed a tab that was just added.
    QTimer::singleShot(0, this, [this] {
        if (PageItem* tab = tabs_.activeItem())
            ensureWidgetVisible(tab, 0, 0);
    });
}

// A plain wheel has nothing to scroll up and down here, so it scrolls sideways.
void PageStrip::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A horizontal delta is used when there is one; otherwise the vertical wheel delta scrolls
    // sideways.
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // One standard notch gives an angle delta of 120. With a single step of 20 this moves 120 * 20
    // / 40 = 60 px, and a forward turn (positive) moves left.
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    event->accept();
}

} // namespace quorvia::ui
