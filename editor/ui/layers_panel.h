// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/context_menu.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/layer_rows.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace quorvia::ui {

class LayerTreeView;
struct LayerListing;

// The "Layers" tab: a search row over the layer tree of the active page, or over the line that
// says nothing in the document matches. It follows the document store: an edit that moves no row
// only repaints; the tree is listed again when the structure, the page or the search changes.
class LayersPanel : public QWidget {
    Q_OBJECT
public:
    explicit LayersPanel(EditorContext context, QWidget* parent = nullptr);
    ~LayersPanel() override;

    // The items of the menu a secondary click on a node row opens; no menu while unset.
    using ContextMenuItems = std::function<std::vector<ContextMenuItem>(const std::string& nodeId)>;
    void setContextMenuItems(ContextMenuItems items) { contextMenuItems_ = std::move(items); }

    QLineEdit* searchField() const { return search_; }
    QLabel* noMatchLabel() const { return noMatch_; }
    LayerTreeView* tree() const { return tree_; }
    // Whether the no-match line shows instead of the tree.
    bool showsNoMatch() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followStore();
    void relist(bool reindex);
    void followSelection();
    void toggleCollapsed(const std::string& id);
    void openContextMenu(const std::string& id, QPoint globalPosition);

    EditorContext context_;
    QLineEdit* search_;
    QStackedWidget* body_;
    LayerTreeView* tree_;
    QLabel* noMatch_;
    ContextMenuItems contextMenuItems_;

    LayerQuery query_;
    std::unordered_set<std::string> collapsed_;
    std::shared_ptr<const LayerListing> listing_;
    // What the tree shows, to tell on each store change what moved.
    OrderedMap<NodePtr> shownNodes_;
    std::string shownPage_;
    std::vector<std::string> shownSelection_;
    bool stale_ = true;
};

} // namespace quorvia::ui
