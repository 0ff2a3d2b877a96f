// SPDX-License-Identifier: MIT
// What the benchmarks of the editor's panels share: the stores and services a panel works with,
// over a document read as Open reads it.
#pragma once

#include "bench/widget_bench_support.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "tests/support/memory_storage.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace quorvia::bench {

struct PanelEditor {
    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    DocumentStore document;
    FileStore file;
    ui::UiStore ui;
    test::MemoryStorage storage;
    ImageCache images;

    ui::EditorContext context() { return {channel, document, file, ui, storage, images}; }
};

// The 100,000-node one-page document (`gen_document.py --nodes 100000 --pages 1 --out
// /tmp/layers100k.quorvia`, or the file named by `variable`), loaded; null with the benchmark
// skipped when it cannot be read.
inline std::unique_ptr<PanelEditor> openPanelEditor(benchmark::State& state, const char* variable) {
    application();
    auto editor = std::make_unique<PanelEditor>();
    if (!loadDocumentFile(editor->document, documentPath(variable, "/tmp/layers100k.quorvia"))) {
        state.SkipWithError("no document: run gen_document.py --nodes 100000 --pages 1");
        return nullptr;
    }
    return editor;
}

} // namespace quorvia::bench
