// SPDX-License-Identifier: MIT
// Reading a large document as Open does: the 100,000-node document with embedded images
// (`gen_document.py --nodes 100000 --images 10 --out /tmp/big.quorvia`, or the file named by
// QUORVIA_BENCH_LOAD_DOCUMENT), reported in bytes of input per second. A loop reuses memory
// that a freshly started process would still have to fault in: measure `quorvia-cli check`
// end to end as well.
#include "bench/bench_documents.h"
#include "editor/document/document_file.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace quorvia {
namespace {

std::optional<std::string> documentText(benchmark::State& state) {
    const auto path = bench::documentPath("QUORVIA_BENCH_LOAD_DOCUMENT", "/tmp/big.quorvia");
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        state.SkipWithError("no document: run gen_document.py --nodes 100000 --images 10 "
                            "--out /tmp/big.quorvia");
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void reportBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// Parse and build the node map, styles and camera: everything Open does off the interface
// thread. The result is dropped inside the loop, as closing the document would drop it.
void BM_LoadDocumentText(benchmark::State& state) {
    const auto text = documentText(state);
    if (!text)
        return;
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto loaded = loadDocumentText(*text);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        nodes = loaded->nodes.size();
        benchmark::DoNotOptimize(loaded->nodes);
    }
    reportBytes(state, text->size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LoadDocumentText)->Unit(benchmark::kMillisecond)->MinTime(2);

// The three checks alone, without building any record.
void BM_ParseOnly(benchmark::State& state) {
    const auto text = documentText(state);
    if (!text)
        return;
    for (auto _ : state) {
        auto parsed = parseDocument(*text);
        if (!parsed) {
            state.SkipWithError(parsed.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(parsed);
    }
    reportBytes(state, text->size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2);

// Building the node map from a tree parsed once.
void BM_ReadDocumentNodes(benchmark::State& state) {
    const auto text = documentText(state);
    if (!text)
        return;
    auto parsed = parseDocument(*text);
    if (!parsed) {
        state.SkipWithError(parsed.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto nodes = readDocumentNodes(*parsed);
        benchmark::DoNotOptimize(nodes);
    }
    reportBytes(state, text->size());
}
BENCHMARK(BM_ReadDocumentNodes)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace quorvia
