// SPDX-License-Identifier: MIT
// Draws the whole symbol library onto one PNG, each item at the size of its library tile and
// enlarged, with its name below, to check by eye that every drawing reads as its name.
//
//   quorvia-symbol-sheet sheet.png
#include "editor/document/symbol_library.h"
#include "editor/ui/symbol_drawing.h"
#include "editor/ui/theme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

using namespace quorvia;

namespace {
// Each symbol gets a CellWidth x CellHeight cell in a grid Columns wide. The tile-sized and
// enlarged drawings sit side by side at the top of the cell, with the name at 92 and the id at 110
// below them.
constexpr int Columns = 8;
constexpr int CellWidth = 150;
constexpr int CellHeight = 140;
constexpr int TileSide = 20;
constexpr int LargeSide = 72;
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: quorvia-symbol-sheet OUT.png\n", stderr);
        return 2;
    }
    // Created before any drawing, because the font and text painting used below rely on the GUI
    // application.
    QGuiApplication app(argc, argv);
    const auto symbols = librarySymbols();
    // Rows round up: for example, 17 symbols need (17 + 7) / 8 = 3 rows, giving a 1200 x 420 sheet
    // whose last row is only partly filled.
    const int rows = static_cast<int>((symbols.size() + Columns - 1) / Columns);
    QImage sheet(Columns * CellWidth, rows * CellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ui::theme::Panel);
    QPainter painter(&sheet);
    painter.setFont(ui::theme::uiFont(11));
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const LibrarySymbol& symbol = symbols[i];
        // Symbol i goes to column i % 8 and row i / 8; for example, symbol 9 sits at left 150, top
        // 140.
        const int left = static_cast<int>(i % Columns) * CellWidth;
        const int top = static_cast<int>(i / Columns) * CellHeight;
        ui::drawLibrarySymbol(painter, symbol, QRectF(left + 12, top + 12, TileSide, TileSide),
                              ui::theme::TextPrimary);
        ui::drawLibrarySymbol(painter, symbol, QRectF(left + 50, top + 12, LargeSide, LargeSide),
                              ui::theme::TextPrimary);
        painter.setPen(ui::theme::TextPrimary);
        painter.drawText(QRect(left, top + 92, CellWidth, 20), Qt::AlignCenter,
                         QString::fromUtf8(symbol.name.data(), qsizetype(symbol.name.size())));
        painter.setPen(ui::theme::TextMuted);
        painter.drawText(QRect(left, top + 110, CellWidth, 20), Qt::AlignCenter,
                         QString::fromUtf8(symbol.id.data(), qsizetype(symbol.id.size())));
    }
    // Ending the painter finishes all drawing on the sheet before it is saved.
    painter.end();
    // QImage::save picks the format from the path's extension. A failed write gives status 1, and
    // a wrong argument count gives 2.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
