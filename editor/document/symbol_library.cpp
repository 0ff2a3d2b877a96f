// SPDX-License-Identifier: MIT
#include "editor/document/symbol_library.h"

namespace quorvia {

const LibrarySymbol* findLibrarySymbol(std::string_view id) {
    for (const LibrarySymbol& symbol : librarySymbols()) {
        if (symbol.id == id)
            return &symbol;
    }
    return nullptr;
}

} // namespace quorvia
