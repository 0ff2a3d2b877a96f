// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/layer_rows.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QToolButton;

namespace quorvia::ui {

class InlineRenameField;

// A node map with its listed tree; the tree points into the map, which it keeps.
struct LayerIndex {
    explicit LayerIndex(OrderedMap<NodePtr> listed)
        : nodes(std::move(listed)), tree(nodes, ChildrenIndex::Scope::Listed) {}

    OrderedMap<NodePtr> nodes;
    ChildrenIndex tree;
};

// The rows the tree shows, numbered in an index shared by listings until the structure changes.
struct LayerListing {
    std::shared_ptr<const LayerIndex> index;
    std::vector<LayerRow> rows;
};

// The layer tree as a list that paints only the rows on screen. It shows a listing with the
// current records of its nodes (so an edit that moves no row needs only a repaint), and turns
// clicks, drags and the hover buttons into signals; the hover buttons and the rename field are
// single widgets placed over the row they act on.
class LayerTreeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int RowHeight = 28;

    explicit LayerTreeView(QWidget* parent = nullptr);
    ~LayerTreeView() override;

    void setListing(std::shared_ptr<const LayerListing> listing);
    // The records to draw; the same ids as the listing's, perhaps newer values.
    void setNodes(OrderedMap<NodePtr> nodes);
    void setSelection(std::vector<std::string> ids);
    void setCollapsed(const std::unordered_set<std::string>* collapsed) { collapsed_ = collapsed; }

    int rowCount() const;
    // The row showing `id`, or -1.
    int rowOf(std::string_view id) const;
    std::string idAt(int row) const;
    // A row's rectangle in viewport coordinates.
    QRect rowRect(int row) const;
    QRect chevronRect(int row) const;
    void scrollToRow(int row);
    QString toolTipAt(QPoint viewportPosition) const;

    QToolButton* visibilityButton() const { return visibilityButton_; }
    QToolButton* lockButton() const { return lockButton_; }
    InlineRenameField* renameField() const { return renameField_; }
    // The row the pointer is over, the node being renamed, dragged, and the drop target.
    int hoveredRow() const { return hoveredRow_; }
    const std::string& renamingId() const { return renamingId_; }
    const std::string& draggedId() const { return draggedId_; }
    const std::string& dropTargetId() const { return dropTargetId_; }

    void startRenaming(int row);

signals:
    void nodeClicked(const std::string& id);
    void collapseToggled(const std::string& id);
    void visibilityToggled(const std::string& id);
    void lockToggled(const std::string& id);
    void renamed(const std::string& id, const QString& text);
    void dropped(const std::string& draggedId, const std::string& targetId);
    void contextMenuRequested(const std::string& id, QPoint globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const Node* nodeOfRow(int row) const;
    int rowAt(QPoint viewportPosition) const;
    bool isPageRow(int row) const { return row == 0; }
    QRect nameRect(int row) const;
    void setHoveredRow(int row);
    void placeOverlays();
    void refreshScrollRange();
    void paintRow(QPainter& painter, int row);
    void endDrag();

    std::shared_ptr<const LayerListing> listing_;
    OrderedMap<NodePtr> nodes_;
    std::unordered_set<std::string> selected_;
    const std::unordered_set<std::string>* collapsed_ = nullptr;

    int hoveredRow_ = -1;
    std::string renamingId_;
    std::string draggedId_;
    std::string dropTargetId_;
    std::string pressedId_;
    QPoint pressPosition_;

    QToolButton* visibilityButton_ = nullptr;
    QToolButton* lockButton_ = nullptr;
    InlineRenameField* renameField_ = nullptr;
    QPixmap chevron_;
};

} // namespace quorvia::ui
