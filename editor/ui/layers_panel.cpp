// SPDX-License-Identifier: MIT
#include "editor/ui/layers_panel.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/model/model.h"
#include "editor/ui/layer_tree_view.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvia::ui {
namespace {
// Fixed height of the search row in pixels; the body below takes all the remaining height through
// its stretch factor.
constexpr int SearchRowHeight = 32;
constexpr int SearchIconSize = 14;

// Whether going from `before` to `after` can change which rows the tree lists: a node came,
// went, or changed its parent, place, kind, or (while searching) its name.
bool movesRows(const OrderedMap<NodePtr>& after, const OrderedMap<NodePtr>& before,
               bool searching) {
    // Once set, this stays true: every later difference returns at once without comparing records.
    bool moves = false;
    after.forEachDifference(
        before, [&](const std::string&, const NodePtr* was, const NodePtr* now) {
            if (moves)
                return;
            // A missing or null record on either side means a node came or went, and that always
            // counts as a move.
            if (!was || !now || !*was || !*now) {
                moves = true;
                return;
            }
            const Node& a = **was;
            const Node& b = **now;
            // Visibility, lock and other fields are not compared, so toggling them leaves the rows
            // as listed and only needs a repaint. The name counts only while a query is active,
            // because a rename can make a node start or stop matching.
            moves = a.parentId != b.parentId || a.type != b.type ||
                    siblingOrder(a) != siblingOrder(b) || (searching && a.name != b.name);
        });
    return moves;
}

} // namespace

LayersPanel::LayersPanel(EditorContext context, QWidget* parent)
    : QWidget(parent), context_(context), search_(new QLineEdit(this)),
      body_(new QStackedWidget(this)), tree_(new LayerTreeView(body_)),
      noMatch_(new QLabel(body_)) {
    setObjectName(QStringLiteral("layersPanel"));

    auto* searchRow = new QWidget(this);
    searchRow->setObjectName(QStringLiteral("layerSearchRow"));
    searchRow->setFixedHeight(SearchRowHeight);
    auto* icon = new QLabel(searchRow);
    icon->setObjectName(QStringLiteral("layerSearchIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/search.svg")).pixmap(SearchIconSize));
    search_->setObjectName(QStringLiteral("layerSearch"));
    search_->setPlaceholderText(tr("Search layers"));
    search_->setFont(theme::uiFont(11));
    search_->setFrame(false);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 0, 8, 0);
    searchLayout->setSpacing(6);
    searchLayout->addWidget(icon);
    searchLayout->addWidget(search_, 1);

    noMatch_->setObjectName(QStringLiteral("layerNoMatch"));
    noMatch_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noMatch_->setContentsMargins(12, 16, 12, 0);
    noMatch_->setFont(theme::uiFont(11));
    body_->addWidget(tree_);
    body_->addWidget(noMatch_);
    tree_->setCollapsed(&collapsed_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchRow);
    layout->addWidget(body_, 1);

    DocumentStore& document = context_.document;
    FileStore& file = context_.file;
    // Typing changes which rows show but not the nodes, so this re-lists without forcing a new
    // index; relist still builds one if the kept index no longer matches the document.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = LayerQuery(text);
        relist(false);
    });
    connect(tree_, &LayerTreeView::nodeClicked, this,
            [&document](const std::string& id) { document.selectNode(id); });
    connect(tree_, &LayerTreeView::collapseToggled, this, &LayersPanel::toggleCollapsed);
    connect(tree_, &LayerTreeView::visibilityToggled, this,
            [&document, &file](const std::string& id) {
                document.toggleVisibility(id);
                // Each edit coming from the tree marks the file dirty right after the document
                // changes.
                file.markDirty();
            });
    connect(tree_, &LayerTreeView::lockToggled, this, [&document, &file](const std::string& id) {
        document.toggleLock(id);
        file.markDirty();
    });
    connect(tree_, &LayerTreeView::renamed, this,
            [&document, &file](const std::string& id, const QString& text) {
                document.renameNode(id, text.toStdString());
                file.markDirty();
            });
    connect(tree_, &LayerTreeView::dropped, this,
            [&document, &file](const std::string& dragged, const std::string& target) {
                // Every drop places the dragged node before its target.
                document.reorderNode(dragged, target, DocumentStore::DropPosition::Before);
                file.markDirty();
            });
    connect(tree_, &LayerTreeView::contextMenuRequested, this, &LayersPanel::openContextMenu);

    // Every document store change runs followStore, including the changes made by the handlers
    // above.
    watchStore(context_.document, this, [this] { followStore(); });
}

LayersPanel::~LayersPanel() = default;

bool LayersPanel::showsNoMatch() const {
    return body_->currentWidget() == noMatch_;
}

void LayersPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // stale_ starts true, so the first show lists the tree; later it is set by a store change that
    // arrived while the panel was hidden.
    if (stale_)
        followStore();
}

void LayersPanel::followStore() {
    // A hidden tab lists nothing; it catches up when shown.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    const DocumentState& state = context_.document.state();
    const Document& document = state.document;
    // Re-list with a fresh index when the page changed, the panel was stale, or a difference can
    // move rows. Otherwise, a new map whose changes moved no row is only handed to the tree so it
    // repaints.
    if (stale_ || document.activePageId != shownPage_ ||
        movesRows(document.nodes, shownNodes_, !query_.empty())) {
        relist(true);
    } else if (!document.nodes.sharesStorageWith(shownNodes_)) {
        shownNodes_ = document.nodes;
        tree_->setNodes(document.nodes);
    }
    // The selection is followed after any re-list, so rowOf looks up rows in the new listing.
    followSelection();
}

void LayersPanel::relist(bool reindex) {
    const Document& document = context_.document.state().document;
    // The no-match line shows only while a query is active and no layer matches; the listing is
    // still built either way.
    if (!query_.empty() && !anyLayerMatches(document.nodes, query_)) {
        noMatch_->setText(tr("No layers match “%1”").arg(search_->text().trimmed()));
        body_->setCurrentWidget(noMatch_);
    } else {
        body_->setCurrentWidget(tree_);
    }
    auto listing = std::make_shared<LayerListing>();
    // An index kept across edits that moved no row still holds the records from before them,
    // and the search reads their names.
    const bool current = listing_ && listing_->index->nodes.sharesStorageWith(document.nodes);
    // Example: a colour edit moves no row and keeps the old index, then the user types a query
    // (reindex false); the old index no longer shares storage with document.nodes, so a new one is
    // built and the search reads current names.
    listing->index =
        reindex || !current ? std::make_shared<const LayerIndex>(document.nodes) : listing_->index;
    const ChildrenIndex& tree = listing->index->tree;
    // pageOrFirst can fall back to another page; the key check rejects that, so an active page id
    // that is not found passes npos rather than another page's layers.
    const std::uint32_t candidate = tree.pageOrFirst(document.activePageId);
    const bool named =
        candidate != ChildrenIndex::npos && tree.key(candidate) == document.activePageId;
    listing->rows =
        listLayerRows(tree, named ? candidate : ChildrenIndex::npos, collapsed_, query_);
    // The panel and the view hold the same listing; the shown fields below record what it was
    // built from, for the next followStore comparison.
    listing_ = std::move(listing);
    tree_->setListing(listing_);
    tree_->setNodes(document.nodes);
    shownNodes_ = document.nodes;
    shownPage_ = document.activePageId;
    stale_ = false;
}

void LayersPanel::followSelection() {
    const std::vector<std::string>& selected = context_.document.state().selectedIds;
    if (selected == shownSelection_)
        return;
    // Scroll only when the first selected id changed. Example: going from [a] to [a, b] keeps a in
    // front and does not scroll; going to [b] scrolls to b's row.
    const bool firstChanged =
        shownSelection_.empty() || selected.empty() || shownSelection_.front() != selected.front();
    shownSelection_ = selected;
    tree_->setSelection(selected);
    if (firstChanged && !selected.empty())
        tree_->scrollToRow(tree_->rowOf(selected.front()));
}

void LayersPanel::toggleCollapsed(const std::string& id) {
    // erase returns how many ids it removed, so a collapsed id is expanded and any other id
    // becomes collapsed.
    if (!collapsed_.erase(id))
        collapsed_.insert(id);
    // Collapsing changes rows but not nodes, so the index is not forced to rebuild.
    relist(false);
}

void LayersPanel::openContextMenu(const std::string& id, QPoint globalPosition) {
    // With no item provider set, a secondary click opens no menu.
    if (!contextMenuItems_)
        return;
    auto items = contextMenuItems_(id);
    // The global press position is mapped into the top-level window's coordinates before the menu
    // opens.
    ContextMenu::open(this, window()->mapFromGlobal(globalPosition), std::move(items));
}

} // namespace quorvia::ui
