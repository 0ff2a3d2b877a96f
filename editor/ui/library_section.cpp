// SPDX-License-Identifier: MIT
#include "editor/ui/library_section.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/symbol_library.h"
#include "editor/ui/library_tile.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/theme.h"
#include "editor/ui/wrap_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvia::ui {
namespace {

// Left and right margin of the section, inside which the heading, search, filter and grid all sit.
constexpr int SideMargin = 12;
// Spacing in pixels shared by the category wrap layout and the tile grid.
constexpr int Gap = 4;

// Converts using the view's explicit length, so the text need not be null-terminated.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QPushButton* makeCategoryButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("libraryCategory"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps a click on a category from taking keyboard focus away from the search field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(theme::uiFont(10));
    return button;
}

} // namespace

LibrarySection::LibrarySection(EditorContext context, const ViewportCentre& centre, QWidget* parent)
    : QWidget(parent), context_(context), centre_(centre),
      heading_(makeSectionHeading(tr("Library"), this)), help_(new QLabel(this)),
      search_(new QLineEdit(this)), grid_(new QGridLayout),
      empty_(new QLabel(tr("No symbols match your search."), this)), category_(AllCategories) {
    setObjectName(QStringLiteral("librarySection"));
    heading_->setContentsMargins(0, 4, 0, 0);

    help_->setObjectName(QStringLiteral("libraryHelp"));
    help_->setFont(theme::uiFont(10));
    help_->setWordWrap(true);
    help_->setTextFormat(Qt::RichText);
    // Rich text only for the relaxed line height of the two lines it wraps to.
    help_->setText(QStringLiteral("<div style=\"line-height:150%\">%1</div>")
                       .arg(tr("Icons, stamps, symbols, buildings, and signs. Click to insert at "
                               "canvas center.")
                                .toHtmlEscaped()));

    search_->setObjectName(QStringLiteral("librarySearch"));
    search_->setPlaceholderText(tr("Search library…"));
    search_->setFont(theme::uiFont(11));
    search_->setClearButtonEnabled(false);

    auto* filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("libraryCategories"));
    auto* wrap = new WrapLayout(filter, Gap);
    // Button 0 is All; button i for i of 1 or more maps to libraryCategories()[i - 1], the same
    // offset choose uses.
    categories_.push_back(makeCategoryButton(tr("All"), filter));
    for (const LibraryCategory& category : libraryCategories())
        categories_.push_back(makeCategoryButton(text(category.label), filter));
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        wrap->addWidget(categories_[i]);
        const std::string_view id = i == 0 ? AllCategories : libraryCategories()[i - 1].id;
        connect(categories_[i], &QPushButton::clicked, this, [this, id] { choose(id); });
    }

    auto* tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("libraryGrid"));
    tiles->setLayout(grid_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(Gap);
    // Equal stretch keeps every column the same width, even when the last row of tiles is short.
    for (int column = 0; column < Columns; ++column)
        grid_->setColumnStretch(column, 1);
    for (const LibrarySymbol& symbol : librarySymbols()) {
        auto* tile = new LibraryTile(symbol, tiles);
        // The tile keeps the symbol from librarySymbols(); refresh finds tiles by comparing these
        // symbol addresses with the search results.
        connect(tile, &LibraryTile::clicked, this, [this, &symbol] { insert(symbol); });
        tiles_.push_back(tile);
    }

    empty_->setObjectName(QStringLiteral("libraryEmpty"));
    empty_->setFont(theme::uiFont(11));
    empty_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SideMargin, 8, SideMargin, 12);
    layout->setSpacing(0);
    layout->addWidget(heading_);
    layout->addSpacing(4);
    layout->addWidget(help_);
    layout->addSpacing(8);
    layout->addWidget(search_);
    layout->addSpacing(8);
    layout->addWidget(filter);
    layout->addSpacing(8);
    layout->addWidget(tiles);
    layout->addWidget(empty_);

    connect(search_, &QLineEdit::textChanged, this, &LibrarySection::refresh);
    choose(AllCategories);
}

std::vector<LibraryTile*> LibrarySection::shownTiles() const {
    std::vector<LibraryTile*> shown;
    std::ranges::copy_if(tiles_, std::back_inserter(shown),
                         [](const LibraryTile* tile) { return !tile->isHidden(); });
    return shown;
}

void LibrarySection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the task bar is not the section being shown again.
    if (event->spontaneous())
        return;
    search_->clear();
    choose(AllCategories);
}

void LibrarySection::choose(std::string_view category) {
    category_ = category;
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        const std::string_view id = i == 0 ? AllCategories : libraryCategories()[i - 1].id;
        // The buttons are not grouped here, so each one is checked or cleared by hand, leaving
        // only the chosen category checked.
        categories_[i]->setChecked(id == category_);
    }
    refresh();
}

void LibrarySection::refresh() {
    // Tiles are laid out in the order that searchLibrary returns its results.
    const auto found = searchLibrary(search_->text().toStdString(), category_);
    for (LibraryTile* tile : tiles_) {
        // Every tile is first taken out of the grid and hidden, so tiles missing from the results
        // leave no gaps.
        grid_->removeWidget(tile);
        tile->hide();
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto at = std::ranges::find_if(
            tiles_, [&](const LibraryTile* tile) { return &tile->symbol() == found[i]; });
        // Result i goes to row i / Columns and column i % Columns; if Columns were 3, i = 5 would
        // land at row 1, column 2.
        grid_->addWidget(*at, int(i) / Columns, int(i) % Columns);
        (*at)->show();
    }
    // The empty message shows only when the search found nothing.
    empty_->setVisible(found.empty());
}

void LibrarySection::insert(const LibrarySymbol& symbol) {
    // FallbackViewportCentre is used when no centre callback is set or when the callback returns
    // no point.
    const Point at = (centre_ ? centre_() : std::nullopt).value_or(FallbackViewportCentre);
    context_.document.insertLibrarySymbol(symbol.id, at);
    // Inserting marks the file dirty, like the other document edits.
    context_.file.markDirty();
}

} // namespace quorvia::ui
