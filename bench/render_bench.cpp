// SPDX-License-Identifier: MIT
// Drawing frames of large documents into a 1440 × 900 image: building the draw list once per
// document change, then whole frames at several zooms and places.
//
// The documents are read from QUORVIA_BENCH_RENDER_100K (default /tmp/quorvia-render-100k.quorvia)
// and QUORVIA_BENCH_RENDER_10K (default /tmp/quorvia-render-10k.quorvia), made with:
//   python3 ../shared/bench/gen_document.py --nodes 100000 --out /tmp/quorvia-render-100k.quorvia
//   python3 ../shared/bench/gen_document.py --nodes 10000 --out /tmp/quorvia-render-10k.quorvia
// Their shapes are spread over the world area (0, 0) to (4000, 3000).
#include "bench/bench_documents.h"
#include "editor/document/document_store.h"
#include "editor/document/paint_order.h"
#include "editor/geometry/lines.h"
#include "editor/geometry/picking.h"
#include "editor/render/render_scene.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace quorvia {
namespace {

constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;
constexpr double kAreaWidth = 4000;
constexpr double kAreaHeight = 3000;

// Text needs the font database, which needs a GUI application; the offscreen platform does.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "quorvia_bench_render";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// The drawable list of the document's active page; null when the file cannot be read.
std::unique_ptr<DrawList> loadDrawList(const std::string& path) {
    DocumentStore store;
    if (!bench::loadDocumentFile(store, path))
        return nullptr;
    return std::make_unique<DrawList>(makeDrawList(store.getDrawableNodes()));
}

const DrawList* sharedDrawList(benchmark::State& state, bool large) {
    static std::map<bool, std::unique_ptr<DrawList>> lists;
    auto [it, inserted] = lists.try_emplace(large);
    if (inserted)
        it->second = large ? loadDrawList(bench::documentPath("QUORVIA_BENCH_RENDER_100K",
                                                              "/tmp/quorvia-render-100k.quorvia"))
                           : loadDrawList(bench::documentPath("QUORVIA_BENCH_RENDER_10K",
                                                              "/tmp/quorvia-render-10k.quorvia"));
    if (!it->second)
        state.SkipWithError("no document: run gen_document.py (see the top of this file)");
    return it->second.get();
}

// A camera showing the world point (cx, cy) at the middle of the view.
Camera cameraAt(double cx, double cy, double zoom) {
    return {kViewWidth / 2.0 - cx * zoom, kViewHeight / 2.0 - cy * zoom, zoom};
}

void renderFrames(benchmark::State& state, const DrawList& list, Camera camera, bool grid) {
    ensureApplication();
    QImage surface(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    RenderInputs inputs;
    inputs.width = kViewWidth;
    inputs.height = kViewHeight;
    inputs.camera = camera;
    inputs.drawList = &list;
    inputs.showGrid = grid;
    for (auto _ : state) {
        QPainter painter(&surface);
        renderScene(painter, inputs);
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}

void BM_MakeDrawList100k(benchmark::State& state) {
    const DrawList* list = sharedDrawList(state, true);
    if (!list)
        return;
    ensureApplication();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            makeDrawList(std::vector<NodePtr>(list->nodes.begin(), list->nodes.end())));
    state.counters["nodes"] = static_cast<double>(list->nodes.size());
}
BENCHMARK(BM_MakeDrawList100k)->Unit(benchmark::kMillisecond);

// The 100,000-node document itself, for what the canvas rebuilds after an edit.
const Document* sharedDocument(benchmark::State& state) {
    static const std::unique_ptr<const Document> document = []() -> std::unique_ptr<Document> {
        DocumentStore store;
        if (!bench::loadDocumentFile(store,
                                     bench::documentPath("QUORVIA_BENCH_RENDER_100K",
                                                         "/tmp/quorvia-render-100k.quorvia")))
            return nullptr;
        return std::make_unique<Document>(store.state().document);
    }();
    if (!document)
        state.SkipWithError("no document: run gen_document.py (see the top of this file)");
    return document.get();
}

// What the canvas rebuilds after an edit of the 100,000-node document, before its next frame.
// Argument 0: the draw list alone, built from the paint order, with the lines filed by id for
// the selection chrome; argument 1: the page scene (paint order, pick list, anchor candidates
// and drawn lines from one walk) and the draw list built on its paint order.
void BM_CanvasRebuild100k(benchmark::State& state) {
    const Document* document = sharedDocument(state);
    if (!document)
        return;
    ensureApplication();
    const bool scene = state.range(0) != 0;
    for (auto _ : state) {
        if (scene) {
            const auto page = std::make_shared<const PageScene>(
                buildPageScene(*document, document->activePageId));
            benchmark::DoNotOptimize(
                makeDrawList(std::shared_ptr<const std::vector<NodePtr>>(page, &page->paintOrder)));
        } else {
            const DrawList list = makeDrawList(paintOrder(*document, document->activePageId));
            std::unordered_map<std::string, NodePtr> lines;
            for (const NodePtr& node : list.nodes)
                if (node->type == NodeType::Line)
                    lines.insert_or_assign(node->id, node);
            benchmark::DoNotOptimize(lines);
        }
    }
    state.SetLabel(scene ? "page scene + draw list" : "draw list alone");
}
BENCHMARK(BM_CanvasRebuild100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pick list alone as a press once built it: the page flattened, each line resolved.
void BM_PickList100k(benchmark::State& state) {
    const Document* document = sharedDocument(state);
    if (!document)
        return;
    for (auto _ : state) {
        auto list = flattenPageNodes(document->nodes, document->activePageId);
        for (NodePtr& node : list)
            if (node->type == NodeType::Line)
                node = withResolvedEnds(node, document->nodes);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_PickList100k)->Unit(benchmark::kMillisecond);

// The part of building the draw list that files the nodes by place.
void BM_ReachGrid100k(benchmark::State& state) {
    const DrawList* list = sharedDrawList(state, true);
    if (!list)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReachGrid(list->reach));
}
BENCHMARK(BM_ReachGrid100k)->Unit(benchmark::kMillisecond);

// Zoom 4 at nine places: the centres of a 3 × 3 split of the area (argument 0..8). Frames are
// drawn on several threads, so the run length is judged by the clock, not by this thread's time.
void BM_Render100kZoom4(benchmark::State& state) {
    const DrawList* list = sharedDrawList(state, true);
    if (!list)
        return;
    const auto place = state.range(0);
    const double cx = kAreaWidth * (1 + 2 * static_cast<double>(place % 3)) / 6;
    const double cy = kAreaHeight * (1 + 2 * static_cast<double>(place / 3)) / 6;
    renderFrames(state, *list, cameraAt(cx, cy, 4), state.range(1) != 0);
}
BENCHMARK(BM_Render100kZoom4)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0, 1}})
    ->ArgNames({"place", "grid"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole area in view at zoom 0.25; at zoom 1 the middle of it.
void BM_Render10kZoomQuarter(benchmark::State& state) {
    if (const DrawList* list = sharedDrawList(state, false))
        renderFrames(state, *list, Camera{0, 0, 0.25}, state.range(0) != 0);
}
BENCHMARK(BM_Render10kZoomQuarter)
    ->ArgName("grid")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Render10kZoom1(benchmark::State& state) {
    if (const DrawList* list = sharedDrawList(state, false))
        renderFrames(state, *list, cameraAt(kAreaWidth / 2, kAreaHeight / 2, 1),
                     state.range(0) != 0);
}
BENCHMARK(BM_Render10kZoom1)
    ->ArgName("grid")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
