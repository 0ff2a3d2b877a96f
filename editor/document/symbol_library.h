// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quorvia {

// The built-in library of line drawings the user can drop into a design. Each drawing lives in
// a square space of `viewBox` units (origin top-left, y down) and is made to be stroked 2 units
// wide with round caps and joins and no fill. Every stroke is SVG path data with one subpath;
// `closed` says whether it ends with a close.

struct LibraryCategory {
    std::string_view id;
    std::string_view label;
};

struct LibraryPath {
    std::string_view d;
    bool closed = false;
};

struct LibrarySymbol {
    std::string_view id;
    std::string_view name;
    std::string_view category;
    // Lower-case words a search also looks at.
    std::vector<std::string_view> keywords;
    double viewBox = 24;
    // In drawing order; may be empty.
    std::vector<LibraryPath> paths;
};

// The categories in the order they are offered.
std::span<const LibraryCategory> libraryCategories();
// The whole catalogue in its order.
std::span<const LibrarySymbol> librarySymbols();
// The item with this id; null when the catalogue has none.
const LibrarySymbol* findLibrarySymbol(std::string_view id);

// The choice of searchLibrary that takes every category.
inline constexpr std::string_view AllCategories = "all";

// The items to show, in catalogue order: those of the chosen category (or of all), and with a
// query (trimmed, lower-cased) only those whose name or one of whose keywords contains it. Ids
// are not searched.
std::vector<const LibrarySymbol*> searchLibrary(std::string_view query, std::string_view category);

} // namespace quorvia
