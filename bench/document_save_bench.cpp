// SPDX-License-Identifier: MIT
// Serialising a large document as Save does: the 100,000-node document with embedded images
// (`gen_document.py --nodes 100000 --images 10 --out /tmp/big.quorvia`, or the file named by
// QUORVIA_BENCH_SAVE_DOCUMENT), reported in bytes of output per second.
#include "bench/bench_documents.h"
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"

#include <benchmark/benchmark.h>
#include <string>

namespace quorvia {
namespace {

void BM_SerializeDocument(benchmark::State& state) {
    DocumentStore store;
    if (!bench::loadDocumentFile(
            store, bench::documentPath("QUORVIA_BENCH_SAVE_DOCUMENT", "/tmp/big.quorvia"))) {
        state.SkipWithError("no document: run gen_document.py --nodes 100000 --images 10 "
                            "--out /tmp/big.quorvia");
        return;
    }
    const Document& document = store.state().document;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The text is dropped inside the loop, as a save drops it once it is written.
        const std::string text = serializeDocument(document, "Big");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
// Wall time: the text is written on every core, so the calling thread's CPU time says little.
BENCHMARK(BM_SerializeDocument)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

} // namespace
} // namespace quorvia
