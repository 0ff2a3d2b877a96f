// SPDX-License-Identifier: MIT
// Frame time of the real canvas widget, offscreen: a repaint of a 1440 × 900 view of the
// 10,000-node document (`gen_document.py --nodes 10000 --out /tmp/g10k.quorvia`, or the file
// named by QUORVIA_BENCH_CANVAS_DOCUMENT), after a camera change as the wheel makes it.
#include "bench/widget_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace quorvia {
namespace {

void BM_CanvasRepaint(benchmark::State& state) {
    bench::application();
    DocumentStore store;
    if (!bench::loadCanvasDocument(store)) {
        state.SkipWithError(
            "no document: run gen_document.py --nodes 10000 --out /tmp/g10k.quorvia");
        return;
    }
    const double zoom = static_cast<double>(state.range(0)) / 100;
    FileStore file;
    ImageCache images;
    CanvasView canvas(store, file, images);
    canvas.resize(1440, 900);
    canvas.show();
    for (int i = 0; i < 100 && !(canvas.windowHandle() && canvas.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    store.setCamera({0, 0, zoom});
    canvas.repaint(); // builds the drawable list once, as the first frame after a change does
    double x = 0;
    for (auto _ : state) {
        x = x == 0 ? -1 : 0; // a one-pixel pan, so every frame is a real change
        store.setCamera({x, 0, zoom});
        canvas.repaint();
    }
    state.SetLabel(zoom == 1 ? "zoom 1" : "zoom 0.25");
}
BENCHMARK(BM_CanvasRepaint)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
