// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/asset_rows.h"
#include "editor/ui/editor_context.h"

#include <QWidget>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvia {
struct LibrarySymbol;
}

namespace quorvia::ui {

class LibraryTile;

// The symbol library at the top of the assets tab: heading, help line, search field, category
// buttons ("All" and each category) and a four-column grid of the matching items; a click on
// one inserts it at the middle of the canvas. The search text and category are the section's
// own and start over whenever it is shown again.
class LibrarySection : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 4;

    LibrarySection(EditorContext context, const ViewportCentre& centre, QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QLabel* helpLine() const { return help_; }
    QLineEdit* searchField() const { return search_; }
    // "All" first, then one per category in catalogue order.
    const std::vector<QPushButton*>& categoryButtons() const { return categories_; }
    // The items shown, in catalogue order.
    std::vector<LibraryTile*> shownTiles() const;
    QLabel* emptyLine() const { return empty_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(std::string_view category);
    void refresh();
    void insert(const LibrarySymbol& symbol);

    EditorContext context_;
    const ViewportCentre& centre_;
    QLabel* heading_;
    QLabel* help_;
    QLineEdit* search_;
    std::vector<QPushButton*> categories_;
    QGridLayout* grid_;
    std::vector<LibraryTile*> tiles_;
    QLabel* empty_;
    std::string_view category_;
};

} // namespace quorvia::ui
