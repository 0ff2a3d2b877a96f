// SPDX-License-Identifier: MIT
#include "editor/ui/library_tile.h"

#include "editor/document/symbol_library.h"
#include "editor/render/render_scene.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/symbol_drawing.h"
#include "editor/ui/theme.h"

#include <QPainter>

namespace quorvia::ui {
namespace {
// The offsets and radius below are in pixels and set where the name and drawing sit inside the
// tile.
constexpr int NameGap = 3;
constexpr int NameSideInset = 4;
constexpr double CornerRadius = 4;
const QColor HoverBorder{0x0D, 0x99, 0xFF, 102}; // accent 40 %
const QColor HoverFill{255, 255, 255, 15};       // white 6 %
} // namespace

// Only a reference to the catalogue item is kept. The name is converted with its explicit size, so
// the view needs no terminator. The drawing's path is built once here rather than on each paint.
LibraryTile::LibraryTile(const LibrarySymbol& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol),
      name_(QString::fromUtf8(symbol.name.data(), qsizetype(symbol.name.size()))),
      drawing_(librarySymbolPath(symbol)) {
    setObjectName(QStringLiteral("libraryTile"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving, for the hover colours
    setFont(theme::uiFont(NamePx));
    setButtonLabel(this, name_);
    // Together with heightForWidth returning the width, this lets a layout keep each tile square.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize LibraryTile::sizeHint() const {
    return {48, 48};
}

QRectF LibraryTile::drawingBox() const {
    // The drawing, the gap and one text line are centred as a block. For a 48 × 48 tile with a 12
    // px font, the block is 20 + 3 + 12 = 35, so top = (48 − 35) / 2 = 6 and x = 14. A tile
    // shorter than the block clamps top to 0.
    const int contentHeight = DrawingSide + NameGap + fontMetrics().height();
    const double top = std::max(0, (height() - contentHeight) / 2);
    return {(width() - DrawingSide) / 2.0, top, DrawingSide, DrawingSide};
}

QRect LibraryTile::nameBox() const {
    const QRectF drawing = drawingBox();
    // The box spans the width less 4 px on each side and starts 3 px below the drawing's bottom,
    // truncated to whole pixels.
    return {NameSideInset, int(drawing.bottom()) + NameGap, width() - 2 * NameSideInset,
            fontMetrics().height()};
}

QString LibraryTile::shownName() const {
    // This depends on nameBox, so the cut changes whenever the tile is resized.
    return fontMetrics().elidedText(name_, Qt::ElideRight, nameBox().width());
}

void LibraryTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A held press counts as hovered too.
    const bool hovered = underMouse() || isDown();
    // The half-pixel inset puts the 1 px pen on pixel centres, so the border is crisp and stays
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hovered ? HoverBorder : theme::Hairline, 1));
    painter.setBrush(canvasBackground());
    painter.drawRoundedRect(frame, CornerRadius, CornerRadius);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(HoverFill);
        // The fill goes over the background and sits inset another half pixel, so it does not
        // cover the border.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    }
    strokeLibraryDrawing(painter, drawing_, symbol_.viewBox, drawingBox(), theme::TextPrimary);
    painter.setPen(theme::TextSecondary);
    painter.drawText(nameBox(), Qt::AlignHCenter | Qt::AlignTop, shownName());
}

} // namespace quorvia::ui
