// SPDX-License-Identifier: MIT
// Frame time of the real canvas widget, offscreen: a repaint of a 1440 × 900 view of the
// 10,000-node document (`gen_document.py --nodes 10000 --out /tmp/g10k.quorvia`, or the file
// named by QUORVIA_BENCH_CANVAS_DOCUMENT), after a camera change as the wheel makes it.
#include "editor/canvas/image_cache.h"
#include "editor/canvas/view/canvas_view.h"
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace quorvia {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "quorvia_bench_canvas_view";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

bool loadInto(DocumentStore& store) {
    const char* variable = std::getenv("QUORVIA_BENCH_CANVAS_DOCUMENT");
    std::ifstream file(variable ? variable : "/tmp/g10k.quorvia", std::ios::binary);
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

void BM_CanvasRepaint(benchmark::State& state) {
    application();
    DocumentStore store;
    if (!loadInto(store)) {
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
