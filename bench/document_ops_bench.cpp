// SPDX-License-Identifier: MIT
// The document store at scale: an undo step with one edit, the memory a hundred steps keep,
// undo and redo, the paint order and a marquee over everything.
//
// The document is read from QUORVIA_BENCH_OPS_DOCUMENT (default /tmp/g100k-img.quorvia), made
// with:
//   python3 ../shared/bench/gen_document.py --nodes 100000 --images 20 --out /tmp/g100k-img.quorvia
#include "bench/bench_documents.h"
#include "editor/document/document_store.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace quorvia {
namespace {

// A store holding the document as Open leaves it; null when the file cannot be read.
std::unique_ptr<DocumentStore> openStore() {
    auto store = std::make_unique<DocumentStore>();
    if (!bench::loadDocumentFile(
            *store, bench::documentPath("QUORVIA_BENCH_OPS_DOCUMENT", "/tmp/g100k-img.quorvia")))
        return nullptr;
    return store;
}

DocumentStore* sharedStore(benchmark::State& state) {
    static const std::unique_ptr<DocumentStore> store = openStore();
    if (!store)
        state.SkipWithError("no document: run gen_document.py (see the top of this file)");
    return store.get();
}

// The id of some rectangle, the node the edits below change.
std::string someRectangle(const DocumentStore& store) {
    for (const auto& [id, node] : store.state().document.nodes)
        if (node->type == NodeType::Rectangle)
            return id;
    return {};
}

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_RecordHistoryAndUpdateNode(benchmark::State& state) {
    DocumentStore* store = sharedStore(state);
    if (!store)
        return;
    const std::string id = someRectangle(*store);
    double x = 0;
    for (auto _ : state) {
        NodePatch move;
        move.x.set(++x);
        store->recordHistory();
        store->updateNode(id, move);
    }
}
BENCHMARK(BM_RecordHistoryAndUpdateNode)->Unit(benchmark::kMicrosecond);

// Resident memory added by a hundred steps that each change one node.
void BM_HundredStepsMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = openStore();
        if (!store) {
            state.SkipWithError("no document");
            return;
        }
        const std::string id = someRectangle(*store);
        malloc_trim(0);
        const double before = residentBytes();
        state.ResumeTiming();
        for (int step = 1; step <= 100; ++step) {
            NodePatch move;
            move.x.set(step);
            store->recordHistory();
            store->updateNode(id, move);
        }
        state.PauseTiming();
        malloc_trim(0);
        state.counters["addedMB"] = (residentBytes() - before) / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredStepsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UndoThenRedo(benchmark::State& state) {
    DocumentStore* store = sharedStore(state);
    if (!store)
        return;
    const std::string id = someRectangle(*store);
    for (int step = 1; step <= 100; ++step) {
        NodePatch move;
        move.y.set(step);
        store->recordHistory();
        store->updateNode(id, move);
    }
    for (auto _ : state) {
        store->undo();
        store->redo();
    }
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMicrosecond);

void BM_GetDrawableNodes(benchmark::State& state) {
    DocumentStore* store = sharedStore(state);
    if (!store)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getDrawableNodes());
    state.counters["drawn"] = static_cast<double>(store->getDrawableNodes().size());
}
BENCHMARK(BM_GetDrawableNodes)->Unit(benchmark::kMillisecond);

void BM_SelectNodesInRect(benchmark::State& state) {
    DocumentStore* store = sharedStore(state);
    if (!store)
        return;
    for (auto _ : state)
        store->selectNodesInRect(Bounds{-1e6, -1e6, 2e6, 2e6});
    state.counters["selected"] = static_cast<double>(store->state().selectedIds.size());
}
BENCHMARK(BM_SelectNodesInRect)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
