// SPDX-License-Identifier: MIT
// File > Export of a whole page: the SVG text of the 100,000-node page (bytes written per
// second) and the PNG of the 10,000-node page at 1x, drawing and encoding included.
//
// The documents are read from QUORVIA_BENCH_RENDER_100K (default /tmp/quorvia-render-100k.quorvia)
// and QUORVIA_BENCH_RENDER_10K (default /tmp/quorvia-render-10k.quorvia), made with:
//   python3 ../shared/bench/gen_document.py --nodes 100000 --out /tmp/quorvia-render-100k.quorvia
//   python3 ../shared/bench/gen_document.py --nodes 10000 --out /tmp/quorvia-render-10k.quorvia
// bench/compare_cli_export.sh times the whole quorvia-cli export process against rsvg-convert.
#include "bench/bench_documents.h"
#include "editor/document/document_store.h"
#include "editor/geometry/svg_export.h"
#include "editor/render/export_file.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace quorvia {
namespace {

// Text needs the font database, which needs a GUI application; the offscreen platform does.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "quorvia_bench_export";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// The export nodes of the document's first page with nothing selected; empty when the file
// cannot be read.
const std::vector<NodePtr>& pageNodes(bool large) {
    static std::map<bool, std::vector<NodePtr>> lists;
    auto [it, inserted] = lists.try_emplace(large);
    if (inserted) {
        DocumentStore store;
        const std::string path = large ? bench::documentPath("QUORVIA_BENCH_RENDER_100K",
                                                             "/tmp/quorvia-render-100k.quorvia")
                                       : bench::documentPath("QUORVIA_BENCH_RENDER_10K",
                                                             "/tmp/quorvia-render-10k.quorvia");
        if (bench::loadDocumentFile(store, path))
            it->second = store.exportSelectedNodes();
    }
    return it->second;
}

void BM_ExportSvg100k(benchmark::State& state) {
    const auto& nodes = pageNodes(true);
    if (nodes.empty()) {
        state.SkipWithError("no document: run gen_document.py (see the top of this file)");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto svg = exportSvg(nodes);
        bytes += svg->size();
        benchmark::DoNotOptimize(svg->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_ExportSvg100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPng10k(benchmark::State& state) {
    ensureApplication();
    const auto& nodes = pageNodes(false);
    if (nodes.empty()) {
        state.SkipWithError("no document: run gen_document.py (see the top of this file)");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = exportBytes(ExportKind::Png1x, nodes, nullptr);
        if (!png) {
            state.SkipWithError(png.error().c_str());
            return;
        }
        bytes += static_cast<std::size_t>(png->size());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(BM_ExportPng10k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace quorvia
