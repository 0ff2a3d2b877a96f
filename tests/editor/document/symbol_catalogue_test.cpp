// SPDX-License-Identifier: MIT
#include "editor/document/symbol_library.h"
#include "editor/geometry/path_measure.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quorvia {
namespace {

// The categories must come back with these ids and labels in exactly this order.
TEST(SymbolCatalogue, OffersTheFiveCategoriesInOrder) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"icons", "Icons"},
        {"stamps", "Stamps"},
        {"symbols", "Symbols"},
        {"buildings", "Buildings"},
        {"signs", "Signs"}};
    const auto categories = libraryCategories();
    ASSERT_EQ(categories.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(categories[i].id, expected[i].first);
        EXPECT_EQ(categories[i].label, expected[i].second);
    }
}

// Expected values for one catalogue symbol; open and closed count its paths that do not and do end
// with a close command.
struct Entry {
    std::string_view id, name, category;
    std::vector<std::string_view> keywords;
    int open, closed;
};

// The catalogue as the library presents it, in its order.
const std::vector<Entry> kEntries = {
    {"star", "Star", "icons", {"favorite", "rating"}, 0, 1},
    {"heart", "Heart", "icons", {"love", "like"}, 0, 1},
    {"search", "Search", "icons", {"find", "magnifier"}, 1, 1},
    {"mail", "Mail", "icons", {"email", "envelope"}, 1, 0},
    {"phone", "Phone", "icons", {"call", "mobile"}, 1, 0},
    {"camera", "Camera", "icons", {"photo"}, 0, 2},
    {"bell", "Bell", "icons", {"notification", "alert"}, 2, 0},
    {"settings", "Settings", "icons", {"gear", "preferences"}, 0, 2},
    {"user", "User", "icons", {"person", "profile"}, 1, 1},
    {"bookmark", "Bookmark", "icons", {"save"}, 0, 1},
    {"stamp", "Stamp", "stamps", {"approve", "seal"}, 2, 1},
    {"badge-check", "Verified badge", "stamps", {"approved", "certified"}, 1, 1},
    {"award", "Award", "stamps", {"medal", "prize"}, 1, 1},
    {"target", "Target", "stamps", {"bullseye", "goal"}, 0, 3},
    {"info", "Info", "symbols", {"information"}, 2, 1},
    {"triangle-alert", "Warning", "symbols", {"alert", "caution"}, 3, 0},
    {"circle-alert", "Alert", "symbols", {"error", "important"}, 0, 1},
    {"plus", "Plus", "symbols", {"add"}, 2, 0},
    {"minus", "Minus", "symbols", {"subtract"}, 1, 0},
    {"check", "Check", "symbols", {"done", "tick"}, 1, 0},
    {"x", "Close", "symbols", {"cancel", "remove"}, 2, 0},
    {"zap", "Zap", "symbols", {"bolt", "energy"}, 0, 1},
    {"house", "House", "buildings", {"home", "residence"}, 1, 1},
    {"building-2", "Office building", "buildings", {"tower", "city"}, 6, 1},
    {"warehouse", "Warehouse", "buildings", {"storage", "industrial"}, 3, 1},
    {"factory", "Factory", "buildings", {"plant", "industrial"}, 3, 1},
    {"hospital", "Hospital", "buildings", {"medical", "health"}, 6, 0},
    {"school", "School", "buildings", {"education", "university"}, 5, 1},
    {"store", "Store", "buildings", {"shop", "retail"}, 5, 0},
    {"hotel", "Hotel", "buildings", {"lodging", "stay"}, 9, 0},
    {"signpost", "Signpost", "signs", {"direction", "road"}, 2, 1},
    {"map-pin", "Map pin", "signs", {"location", "marker"}, 1, 1},
    {"traffic-cone", "Traffic cone", "signs", {"construction", "roadwork"}, 3, 1},
    {"octagon", "Stop sign", "signs", {"stop", "halt"}, 0, 1},
    {"parking-circle", "Parking", "signs", {"car", "park"}, 0, 0},
    {"milestone", "Milestone", "signs", {"distance", "marker"}, 2, 1},
    {"navigation", "Navigation", "signs", {"compass", "arrow"}, 0, 0},
};

TEST(SymbolCatalogue, ListsEveryItemInOrder) {
    const auto symbols = librarySymbols();
    // The sizes are checked first so that the indexed loop below never reads past either list.
    ASSERT_EQ(symbols.size(), kEntries.size());
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const Entry& entry = kEntries[i];
        const LibrarySymbol& symbol = symbols[i];
        EXPECT_EQ(symbol.id, entry.id) << "#" << i;
        EXPECT_EQ(symbol.name, entry.name) << entry.id;
        EXPECT_EQ(symbol.category, entry.category) << entry.id;
        EXPECT_EQ(symbol.keywords, entry.keywords) << entry.id;
        // Every symbol is drawn in a 24-unit square, and the bounds test below uses viewBox as
        // that size.
        EXPECT_EQ(symbol.viewBox, 24) << entry.id;
        const auto closed = std::ranges::count_if(
            symbol.paths, [](const LibraryPath& path) { return path.closed; });
        EXPECT_EQ(closed, entry.closed) << entry.id;
        // std::ssize gives a signed count, matching the signed result of count_if.
        EXPECT_EQ(std::ssize(symbol.paths) - closed, entry.open) << entry.id;
        // This compares addresses, so findLibrarySymbol must point into the same storage that
        // librarySymbols hands out, not into a copy.
        EXPECT_EQ(findLibrarySymbol(entry.id), &symbol) << entry.id;
    }
    // Unknown and empty ids find nothing.
    EXPECT_EQ(findLibrarySymbol("pentagon"), nullptr);
    EXPECT_EQ(findLibrarySymbol(""), nullptr);
}

// The SVG path commands for move, line, horizontal, vertical, cubic, smooth cubic, arc and close,
// in both cases; the quadratic commands are not among them.
bool allowedCommand(char c) {
    return std::string_view("MmLlHhVvCcSsAaZz").find(c) != std::string_view::npos;
}

// Every stroke is drawable as the drawings promise: one subpath of the allowed commands, marked
// closed exactly when it ends with a close, with length, inside the drawing space.
TEST(SymbolCatalogue, EveryStrokeIsOneSubpathInsideTheDrawing) {
    for (const LibrarySymbol& symbol : librarySymbols()) {
        for (std::size_t i = 0; i < symbol.paths.size(); ++i) {
            const LibraryPath& path = symbol.paths[i];
            const std::string where = std::string(symbol.id) + " stroke " + std::to_string(i);
            for (const char c : path.d) {
                // Any letter must be an allowed command, so a number written with an exponent "e"
                // fails here; digits, signs, points and spaces pass.
                const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                EXPECT_TRUE(!letter || allowedCommand(c)) << where << ": " << c;
            }
            const std::string_view d = path.d;
            // Trailing spaces are skipped and the last other character decides, so the data must
            // hold at least one such character.
            const char last = d.substr(d.find_last_not_of(' ')).front();
            EXPECT_EQ(path.closed, last == 'Z' || last == 'z') << where;

            const auto segments = parsePathData(path.d);
            // Parsing must succeed before the segments are counted.
            ASSERT_TRUE(segments) << where;
            ASSERT_FALSE(segments->empty()) << where;
            // Exactly one move segment means one subpath; the projection counts segments by their
            // kind.
            EXPECT_EQ(std::ranges::count(*segments, PathSegment::Kind::Move, &PathSegment::kind), 1)
                << where;
            EXPECT_EQ(segments->front().kind, PathSegment::Kind::Move) << where;
            // A positive length rules out strokes that draw nothing.
            EXPECT_GT(pathLength(*segments), 0) << where;
            // Finely spaced points stand for the whole stroke, curves and arcs included.
            for (const Point p : pointsAtEqualLength(*segments, 0.05, 8)) {
                // Both bounds are inclusive, so a point exactly on an edge of the drawing passes.
                EXPECT_TRUE(p.x >= 0 && p.x <= symbol.viewBox && p.y >= 0 && p.y <= symbol.viewBox)
                    << where << " at " << p.x << "," << p.y;
            }
        }
    }
}

TEST(SymbolCatalogue, IdsAreUnique) {
    std::set<std::string_view> ids;
    for (const LibrarySymbol& symbol : librarySymbols())
        EXPECT_TRUE(ids.insert(symbol.id).second) << symbol.id;
}

// Names of the search results, in the order searchLibrary returns them.
std::vector<std::string_view> namesFound(std::string_view query, std::string_view category) {
    std::vector<std::string_view> names;
    for (const LibrarySymbol* symbol : searchLibrary(query, category))
        names.push_back(symbol->name);
    return names;
}

TEST(SearchLibrary, MatchesNamesAndKeywordsInCatalogueOrder) {
    struct Case {
        std::string_view query, category;
        std::vector<std::string_view> names;
    };
    // Queries are trimmed and lower-cased, then matched as parts of names and keywords. For
    // example, "mark" finds "Bookmark" by its name and finds "Map pin" and "Milestone" by the
    // keyword "marker". An empty or blank query lists a whole category, and an unknown category
    // gives nothing.
    for (const Case& c : std::vector<Case>{
             {"home", "all", {"House"}},
             // Lower-cased first; "find" and "industrial" hold it.
             {"IND", "all", {"Search", "Warehouse", "Factory"}},
             {"mark", "all", {"Bookmark", "Map pin", "Milestone"}},
             {"alert", "all", {"Bell", "Warning", "Alert"}},
             {"  Heart\t", "all", {"Heart"}},
             // Ids are not searched: "x" is an id, but no name or keyword holds the letter.
             {"x", "all", {}},
             {"stop", "signs", {"Stop sign"}},
             {"home", "signs", {}},
             {"", "stamps", {"Stamp", "Verified badge", "Award", "Target"}},
             {"   ",
              "symbols",
              {"Info", "Warning", "Alert", "Plus", "Minus", "Check", "Close", "Zap"}},
             {"", "shapes", {}},
         }) {
        EXPECT_EQ(namesFound(c.query, c.category), c.names)
            << "'" << c.query << "' in " << c.category;
    }
    // An empty query in AllCategories returns the entire catalogue.
    EXPECT_EQ(searchLibrary("", AllCategories).size(), librarySymbols().size());
}

} // namespace
} // namespace quorvia
