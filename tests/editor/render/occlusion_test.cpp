// SPDX-License-Identifier: MIT
#include "editor/render/occlusion.h"

#include <gtest/gtest.h>
#include <optional>

namespace quorvia {
namespace {

constexpr int T = Coverage::kTile;

// Tiles (columns first..last, rows top..bottom, inclusive) as a device rectangle.
QRectF tiles(int first, int top, int last, int bottom) {
    return QRectF(first * T, top * T, (last - first + 1) * T, (bottom - top + 1) * T);
}

// A surface 125 tiles wide, so that rows of tiles run over more than one 64-column word.
TEST(Coverage, AnswersForTilesCoveredOnBothSidesOfAWordBoundary) {
    Coverage coverage(QRectF(0, 0, 2000, 400), 1);
    // Inset by a pixel, this box holds whole tiles 7..67 across and 3..4 down.
    coverage.cover(QRectF(100, 32, 1000, 64));

    EXPECT_TRUE(coverage.allCovered(tiles(7, 3, 67, 4)));
    EXPECT_TRUE(coverage.allCovered(tiles(60, 4, 66, 4)));
    EXPECT_FALSE(coverage.allCovered(tiles(6, 3, 67, 4)));
    EXPECT_FALSE(coverage.allCovered(tiles(60, 3, 68, 4)));
    EXPECT_FALSE(coverage.allCovered(tiles(7, 3, 67, 5)));
    EXPECT_FALSE(coverage.allCovered(QRectF(3000, 0, 10, 10))) << "off the surface";

    const struct {
        const char* name;
        QRectF area;
        std::optional<QRect> open;
    } cases[] = {
        {"open on the right, past the word boundary", tiles(20, 3, 100, 4),
         tiles(68, 3, 100, 4).toRect()},
        {"open on the left", tiles(2, 3, 30, 4), tiles(2, 3, 6, 4).toRect()},
        {"open below", tiles(10, 3, 30, 9), tiles(10, 5, 30, 9).toRect()},
        {"open all round: no smaller box", tiles(0, 0, 124, 24), std::nullopt},
        {"nothing covered", tiles(10, 10, 30, 12), std::nullopt},
        {"all covered", tiles(10, 3, 30, 4), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coverage.openBounds(c.area), c.open) << c.name;
}

TEST(Coverage, TilesCutByTheEdgeCountByTheirPartOnTheSurface) {
    Coverage coverage(QRectF(0, 0, 1000, 100), 1); // 63 columns, the last 8 pixels wide
    coverage.cover(QRectF(-50, -50, 1100, 200));
    EXPECT_TRUE(coverage.allCovered(QRectF(0, 0, 1000, 100)));
    EXPECT_FALSE(coverage.openBounds(QRectF(0, 0, 1000, 100)));
}

TEST(Coverage, NothingCountsAsCoveredWhereTilesAreNotWholePixels) {
    Coverage coverage(QRectF(0, 0, 400, 400), 1.3);
    coverage.cover(QRectF(0, 0, 400, 400));
    EXPECT_FALSE(coverage.allCovered(QRectF(100, 100, 50, 50)));
    EXPECT_FALSE(coverage.openBounds(QRectF(100, 100, 50, 50)));
}

} // namespace
} // namespace quorvia
