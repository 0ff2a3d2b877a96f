// SPDX-License-Identifier: MIT
#include "editor/document/symbol_library.h"

#include <algorithm>
#include <string>

namespace quorvia {
namespace {

// Tests the same six characters that std::isspace accepts in the C locale, without depending on
// the current locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The catalogue's names and keywords are ASCII, so only ASCII letters need lowering for a match.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

// An all-space query trims down to empty, and searchLibrary then takes that to mean every item in
// the category.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The query must already be lowered. The name is lowered on each call, but keywords are compared
// as stored, so a keyword containing an upper-case letter cannot match at that letter.
bool matches(const LibrarySymbol& symbol, std::string_view query) {
    if (lowered(symbol.name).find(query) != std::string::npos)
        return true;
    return std::ranges::any_of(symbol.keywords, [&](std::string_view keyword) {
        return keyword.find(query) != std::string_view::npos;
    });
}

} // namespace

// Linear scan in catalogue order; if ids repeat, the first one wins.
const LibrarySymbol* findLibrarySymbol(std::string_view id) {
    for (const LibrarySymbol& symbol : librarySymbols()) {
        if (symbol.id == id)
            return &symbol;
    }
    return nullptr;
}

// For example, " Arrow " with AllCategories becomes "arrow" and matches any name or keyword
// containing it. The returned pointers point into librarySymbols().
std::vector<const LibrarySymbol*> searchLibrary(std::string_view query, std::string_view category) {
    const std::string needle = lowered(trimmed(query));
    std::vector<const LibrarySymbol*> found;
    for (const LibrarySymbol& symbol : librarySymbols()) {
        if (category != AllCategories && symbol.category != category)
            continue;
        if (needle.empty() || matches(symbol, needle))
            found.push_back(&symbol);
    }
    return found;
}

} // namespace quorvia
