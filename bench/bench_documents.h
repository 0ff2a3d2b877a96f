// SPDX-License-Identifier: MIT
// Documents the benchmarks read: made by ../shared/bench/gen_document.py, found through an
// environment variable or at a default path, and loaded into a store as Open does.
#pragma once

#include "editor/document/document_file.h"
#include "editor/document/document_store.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvia::bench {

// The path named by the environment variable, else `fallback`.
inline std::string documentPath(const char* variable, const char* fallback) {
    const char* path = std::getenv(variable);
    return path ? path : fallback;
}

// Loads the file into the store; false when it cannot be read or parsed.
inline bool loadDocumentFile(DocumentStore& store, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream text;
    text << file.rdbuf();
    auto loaded = loadDocumentText(text.str());
    if (!loaded)
        return false;
    store.loadDocument(std::move(loaded->nodes), loaded->camera, std::move(loaded->assets));
    return true;
}

} // namespace quorvia::bench
