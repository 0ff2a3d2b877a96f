// SPDX-License-Identifier: MIT
#include "editor/ui/pages_panel.h"

#include "editor/document/document_store.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {

// The column holds only a stretch, and PageItemList inserts the rows at indices 0, 1, … before it.
// The rows therefore pack at the top and the spare space stays below them.
QVBoxLayout* columnOf(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    column->addStretch(); // the rows go before it
    return column;
}

} // namespace

// The initializers follow the field order add_, content_, rows_. rows_ needs content_ and the
// column built by columnOf.
PagesPanel::PagesPanel(EditorContext context, QWidget* parent)
    : QWidget(parent), add_(addPageButton(context, this)), content_(new QWidget),
      rows_(context, PageItem::Look::Row, content_, columnOf(content_)) {
    setObjectName(QStringLiteral("pagesPanel"));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pagesHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* title = new QLabel(tr("Pages"), header);
    title->setObjectName(QStringLiteral("sectionLabel"));
    QFont small = theme::uiFont(10, QFont::DemiBold);
    small.setCapitalization(QFont::AllUppercase);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    title->setFont(small);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 6, 8, 6);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    // add_ was created with the panel as its parent because the header did not exist yet; here it
    // moves into the header row, after the stretch, so it sits at the right.
    add_->setParent(header);
    headerLayout->addWidget(add_);

    content_->setObjectName(QStringLiteral("pagesList"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pagesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list widget is resized to the viewport, and with the horizontal bar off the rows take
    // the panel's width.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    // Stretch factor 1 gives all spare height to the list, while the header keeps its own height.
    layout->addWidget(scroll, 1);

    // The list is synced on each store change; sync returns early when no node and no active page
    // changed.
    watchStore(context.document, this, [this] { rows_.sync(); });
    rows_.sync();
}

} // namespace quorvia::ui
