// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QPainterPath>

namespace quorvia {
struct LibrarySymbol;
}

namespace quorvia::ui {

// A square tile of the symbol library: the drawing at 20 × 20 px above the item's name in one
// line, cut with an ellipsis; the name is also its tooltip. Made for one catalogue item, which
// outlives it.
class LibraryTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int DrawingSide = 20;
    static constexpr int NamePx = 9;

    LibraryTile(const LibrarySymbol& symbol, QWidget* parent = nullptr);
    const LibrarySymbol& symbol() const { return symbol_; }
    // The name as the tile shows it at its present width.
    QString shownName() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The box of the drawing and the one of the name.
    QRectF drawingBox() const;
    QRect nameBox() const;

    const LibrarySymbol& symbol_;
    QString name_;
    QPainterPath drawing_;
};

} // namespace quorvia::ui
