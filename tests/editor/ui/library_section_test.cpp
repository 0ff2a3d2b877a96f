// SPDX-License-Identifier: MIT
#include "editor/document/symbol_library.h"
#include "editor/geometry/vector_path.h"
#include "editor/ui/assets_panel.h"
#include "editor/ui/library_section.h"
#include "editor/ui/library_tile.h"
#include "editor/ui/side_panels.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace quorvia::ui::test {
namespace {

// Opens the left panel on the Assets tab before each test and reaches the library section through
// the screen's left panel.
class LibrarySectionTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ui().setLeftPanelTab(LeftPanelTab::Assets);
        // Lets the tab switch take effect before a test reads the section's widgets.
        QApplication::processEvents();
    }

    AssetsPanel* panel() const { return screen()->leftPanel()->assetsPanel(); }
    LibrarySection* library() const { return panel()->librarySection(); }

    // Tiles are identified by their tool tip, which holds the full symbol name even when the shown
    // name is cut.
    QStringList shownNames() const {
        QStringList names;
        for (const LibraryTile* tile : library()->shownTiles())
            names << tile->toolTip();
        return names;
    }
    // Returns the shown tile whose tool tip matches. A missing name records a failure and returns
    // null, so the test fails without stopping here.
    LibraryTile* tile(const QString& name) const {
        for (LibraryTile* tile : library()->shownTiles())
            if (tile->toolTip() == name)
                return tile;
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }
    // The same lookup for the category buttons, matched by their visible text.
    QPushButton* category(const QString& label) const {
        for (QPushButton* button : library()->categoryButtons())
            if (button->text() == label)
                return button;
        ADD_FAILURE() << "no category " << label.toStdString();
        return nullptr;
    }
    void search(const QString& query) {
        // Clearing first makes each search replace the previous query, and keyClicks types into
        // the field as a user would.
        library()->searchField()->clear();
        QTest::keyClicks(library()->searchField(), query);
    }
    // Starts from a saved document, so every dirty mark the test sees is the section's.
    void startClean() {
        // markSaved takes a file path and a display name. The assertion confirms the fixture
        // starts clean.
        file().markSaved(path("library.quorvia").toStdString(), "library");
        ASSERT_FALSE(file().state().dirty);
    }
    // The box of a vector's path points in world units, without its stroke.
    Bounds pointBox(const std::string& id) const {
        // node() and value() presuppose a vector with path points and computable bounds. The local
        // box is offset by the node's x and y to give world units, and the false and 0 arguments
        // keep the stroke out.
        const Node& vector = node(id);
        const Bounds local = pathBounds(vector.pathPoints.value(), false, 0).value();
        return {vector.x + local.x, vector.y + local.y, local.width, local.height};
    }
};

TEST_F(LibrarySectionTest, OpensTheAssetsTabWithEveryItemInAFourColumnGrid) {
    auto* column = qobject_cast<QVBoxLayout*>(library()->parentWidget()->layout());
    ASSERT_NE(column, nullptr);
    // The section is the first item in its parent's vertical layout.
    EXPECT_EQ(column->indexOf(library()), 0);

    EXPECT_EQ(library()->heading()->text(), "Library");
    EXPECT_TRUE(library()->helpLine()->text().contains(
        "Icons, stamps, symbols, buildings, and signs. Click to insert at canvas center."));
    EXPECT_EQ(library()->searchField()->placeholderText(), QString::fromUtf8("Search library…"));
    EXPECT_TRUE(library()->searchField()->text().isEmpty());

    QStringList labels;
    for (const QPushButton* button : library()->categoryButtons())
        labels << button->text();
    EXPECT_EQ(labels, (QStringList{"All", "Icons", "Stamps", "Symbols", "Buildings", "Signs"}));
    EXPECT_TRUE(category("All")->isChecked());

    const auto tiles = library()->shownTiles();
    // Tiles follow librarySymbols() one for one and in order, compared by address.
    ASSERT_EQ(tiles.size(), librarySymbols().size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(&tiles[i]->symbol(), &librarySymbols()[i]);
        EXPECT_TRUE(tiles[i]->isVisible());
    }
    // Four equal square columns 4 px apart, within the section's 12 px sides, then the next row.
    const auto box = [&](int i) {
        return QRect(tiles[i]->mapTo(library(), QPoint()), tiles[i]->size());
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box(i).y(), box(0).y());
        EXPECT_NEAR(box(i).width(), box(i).height(), 1);
        EXPECT_NEAR(box(i).width(), box(0).width(), 1);
    }
    // QRect::right() is inclusive, so the gap is the next left minus this right minus 1. A tile
    // spanning x 12 to 71 with the next starting at 76 gives 76 - 71 - 1 = 4.
    EXPECT_EQ(box(1).x() - box(0).right() - 1, 4);
    EXPECT_EQ(box(4).x(), box(0).x());
    // The second row starts 4 px below the first row's last pixel.
    EXPECT_EQ(box(4).y(), box(0).bottom() + 1 + 4);
    EXPECT_EQ(box(0).x(), 12);
    // With an inclusive right edge, width - 13 leaves 12 px. In a 280 px section the last tile
    // pixel is 267, and pixels 268 to 279 remain.
    EXPECT_EQ(box(3).right(), library()->width() - 13);
    EXPECT_FALSE(library()->emptyLine()->isVisible());
}

TEST_F(LibrarySectionTest, SearchAndCategoryNarrowTheGrid) {
    struct Case {
        const char* category;
        const char* query;
        QStringList names;
    };
    // Each case picks a category and then types a query. The query is matched without regard to
    // case and against terms beyond the name, as "IND" finds Search and "home" finds House.
    for (const Case& c :
         {Case{"All", "home", {"House"}}, Case{"All", "IND", {"Search", "Warehouse", "Factory"}},
          Case{"All", "mark", {"Bookmark", "Map pin", "Milestone"}},
          Case{"All", "alert", {"Bell", "Warning", "Alert"}}, Case{"Signs", "stop", {"Stop sign"}},
          Case{"Stamps", "", {"Stamp", "Verified badge", "Award", "Target"}},
          Case{"Icons", "stop", {}}, Case{"All", "x", {}}}) {
        // The category is clicked while the previous case's query is still typed; search() then
        // replaces that query.
        QTest::mouseClick(category(c.category), Qt::LeftButton);
        search(c.query);
        EXPECT_EQ(shownNames(), c.names) << c.category << " " << c.query;
        for (QPushButton* button : library()->categoryButtons())
            EXPECT_EQ(button->isChecked(), button->text() == c.category) << c.category;
        // The empty line shows only when nothing matches.
        EXPECT_EQ(library()->emptyLine()->isVisible(), c.names.isEmpty()) << c.query;
    }
    EXPECT_EQ(library()->emptyLine()->text(), "No symbols match your search.");
}

TEST_F(LibrarySectionTest, ShowingTheTabAgainStartsTheSearchOver) {
    QTest::mouseClick(category("Signs"), Qt::LeftButton);
    search("stop");
    ASSERT_EQ(shownNames(), QStringList{"Stop sign"});

    // Leaving for either other tab and coming back resets the query and the category. Each pass
    // sets a fresh filter before the next one leaves.
    for (const LeftPanelTab away : {LeftPanelTab::Layers, LeftPanelTab::Pages}) {
        ui().setLeftPanelTab(away);
        QApplication::processEvents();
        ui().setLeftPanelTab(LeftPanelTab::Assets);
        QApplication::processEvents();
        EXPECT_TRUE(library()->searchField()->text().isEmpty());
        EXPECT_TRUE(category("All")->isChecked());
        EXPECT_EQ(library()->shownTiles().size(), librarySymbols().size());
        QTest::mouseClick(category("Icons"), Qt::LeftButton);
        search("heart");
    }
}

TEST_F(LibrarySectionTest, ClickingAnItemInsertsItAtTheMiddleOfTheCanvas) {
    // With the selection emptied first, the single selected id afterwards is the inserted item.
    doc().setSelectedIds({});
    startClean();
    // Read before the click. The star's point box must be centred on this point within 1e-9.
    const Point centre = screen()->canvas()->viewportCentreWorld();
    QTest::mouseClick(tile("Star"), Qt::LeftButton);
    ASSERT_EQ(doc().state().selectedIds.size(), 1u);
    const std::string star = doc().state().selectedIds.front();
    EXPECT_EQ(node(star).type, NodeType::Vector);
    EXPECT_EQ(node(star).name, "Star");
    EXPECT_EQ(node(star).strokeWidth, 4);
    const Bounds box = pointBox(star);
    EXPECT_NEAR(box.x + box.width / 2, centre.x, 1e-9);
    EXPECT_NEAR(box.y + box.height / 2, centre.y, 1e-9);
    EXPECT_TRUE(file().state().dirty);

    const std::size_t before = nodeCount();
    QTest::mouseClick(tile("Office building"), Qt::LeftButton);
    const std::string group = doc().state().selectedIds.at(0);
    EXPECT_EQ(node(group).type, NodeType::Group);
    EXPECT_EQ(node(group).name, "Office building");
    // The building inserts eight nodes, the group among them, and one Ctrl+Z removes all of them.
    EXPECT_EQ(nodeCount(), before + 8);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(nodeCount(), before);

    // Where the canvas cannot be measured, items land round (200, 200).
    panel()->setViewportCentre([] { return std::optional<Point>(); });
    // With no centre available, the heart's point box is centred on (200, 200) in world units.
    QTest::mouseClick(tile("Heart"), Qt::LeftButton);
    const Bounds heart = pointBox(doc().state().selectedIds.at(0));
    EXPECT_NEAR(heart.x + heart.width / 2, 200, 1e-9);
    EXPECT_NEAR(heart.y + heart.height / 2, 200, 1e-9);
}

TEST_F(LibrarySectionTest, AnItemWithoutStrokesInsertsNothingButMarksDirty) {
    startClean();
    const std::size_t before = nodeCount();
    // Parking has no strokes. The node count stays the same, yet the document still turns dirty.
    QTest::mouseClick(tile("Parking"), Qt::LeftButton);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_TRUE(file().state().dirty);
}

// Counts the light pixels of a grabbed widget: drawing strokes over the dark tile.
int lightPixels(const QImage& image, const QRect& area) {
    // Counts pixels with HSL lightness above 128 inside an inclusive rectangle.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() > 128)
                ++count;
    return count;
}

TEST_F(LibrarySectionTest, TilesDrawTheItemAndCutLongNames) {
    LibraryTile* minus = tile("Minus");
    // Grabs the tile as it is drawn, without showing it on screen.
    const QImage image = minus->grab().toImage();
    // The drawing's 20 px box sits centred above the name; a minus is a white bar across it.
    const int middle = image.width() / 2;
    // Centres a 20 px drawing box, a 3 px gap and one text line vertically. A 60 px tile with a 14
    // px font gives (60 - 20 - 3 - 14) / 2 = 11.
    const int top = (minus->height() - 20 - 3 - minus->fontMetrics().height()) / 2;
    // Rows top+9 and top+10 are the middle of the 20 px box, where the bar lies. Rows top+2 to
    // top+5 above it stay dark.
    EXPECT_GT(lightPixels(image, QRect(middle - 5, top + 9, 10, 2)), 10);
    EXPECT_EQ(lightPixels(image, QRect(middle - 5, top + 2, 10, 4)), 0);

    const QImage parking = tile("Parking")->grab().toImage();
    // Reuses the Minus tile's middle and top, which presupposes tiles of equal size. Parking's
    // drawing box has no light pixels at all.
    EXPECT_EQ(lightPixels(parking, QRect(middle - 10, top, 20, 20)), 0);

    EXPECT_EQ(minus->shownName(), "Minus");
    const QString cut = tile("Office building")->shownName();
    // A cut name ends with the character checked here, while the tool tip keeps the full name.
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_EQ(tile("Office building")->toolTip(), "Office building");
}

TEST_F(LibrarySectionTest, HoverLightensTheTileAndColoursItsBorder) {
    LibraryTile* star = tile("Star");
    const QImage plain = star->grab().toImage();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), star->mapToGlobal(QPointF(5, 5)));
    // The enter event is sent directly, so the under-mouse attribute is set by hand around the
    // grab. It is cleared afterwards so later grabs of this tile are unaffected.
    star->setAttribute(Qt::WA_UnderMouse, true);
    QApplication::sendEvent(star, &enter);
    const QImage hovered = star->grab().toImage();
    star->setAttribute(Qt::WA_UnderMouse, false);

    // Inside: the canvas colour under white 6 %; on the border: the accent at 40 %.
    const QPoint inside(3, star->height() / 2);
    // x = 3 lies just inside the border, at mid height.
    EXPECT_GT(hovered.pixelColor(inside).lightness(), plain.pixelColor(inside).lightness());
    const QColor border = hovered.pixelColor(0, star->height() / 2);
    // The hovered border leans blue by more than 40 over red. Unhovered, blue and red differ by
    // under 8, a near-grey edge.
    EXPECT_GT(border.blue(), border.red() + 40);
    const QColor plainBorder = plain.pixelColor(0, star->height() / 2);
    EXPECT_LT(std::abs(plainBorder.blue() - plainBorder.red()), 8);
}

} // namespace
} // namespace quorvia::ui::test
