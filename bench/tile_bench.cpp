// SPDX-License-Identifier: MIT
// The tiled canvas on the 10,000-node document (`gen_document.py --nodes 10000 --out
// /tmp/g10k.quorvia`, or the file named by QUORVIA_BENCH_CANVAS_DOCUMENT) in a 1440 × 900 view
// at ratio 1:
// - a cold frame (no tile cached) drawn on every core, next to the same frame drawn whole on
//   one thread;
// - frame probes on the real canvas widget, offscreen: UI-thread time of each frame of a pan by
//   40 pixels a step and of a drag of one small node, frames paced at 60 a second as on screen
//   so that tiles drawn in the background between frames can land. Each probe runs once over a
//   fixed path into parts of the document not seen before; `worst` is its slowest frame.
#include "bench/widget_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"
#include "editor/render/render_scene.h"
#include "editor/render/tile_renderer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace quorvia {
namespace {

constexpr int kWidth = 1440;
constexpr int kHeight = 900;

double zoomOf(const benchmark::State& state) {
    return static_cast<double>(state.range(0)) / 100;
}

const char* zoomLabel(double zoom) {
    return zoom == 1 ? "zoom 1" : "zoom 0.25";
}

void skipWithoutDocument(benchmark::State& state) {
    state.SkipWithError("no document: run gen_document.py --nodes 10000 --out /tmp/g10k.quorvia");
}

// The document's drawable list, loaded once.
std::shared_ptr<const DrawList> documentScene() {
    static const std::shared_ptr<const DrawList> scene = []() -> std::shared_ptr<const DrawList> {
        DocumentStore store;
        if (!bench::loadCanvasDocument(store))
            return nullptr;
        return std::make_shared<const DrawList>(makeDrawList(store.getDrawableNodes()));
    }();
    return scene;
}

// The whole document (4000 × 3000 world units) in the middle of the view at zoom 0.25; the
// top left part of it at zoom 1.
Camera startCamera(double zoom) {
    return zoom == 1 ? Camera{0, 0, 1} : Camera{(kWidth - 1000) / 2.0, (kHeight - 750) / 2.0, zoom};
}

// A cold frame of the whole document view at the benchmark's zoom, without chrome: its scene,
// inputs and a surface to draw on. None when the document is missing (the benchmark is
// skipped).
struct ColdFrame {
    std::shared_ptr<const DrawList> scene;
    double zoom = 1;
    RenderInputs inputs;
    QImage surface{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};
std::unique_ptr<ColdFrame> coldFrame(benchmark::State& state) {
    bench::application();
    auto frame = std::make_unique<ColdFrame>();
    frame->scene = documentScene();
    if (!frame->scene) {
        skipWithoutDocument(state);
        return nullptr;
    }
    frame->zoom = zoomOf(state);
    frame->inputs.width = kWidth;
    frame->inputs.height = kHeight;
    frame->inputs.camera = startCamera(frame->zoom);
    frame->inputs.drawList = frame->scene.get();
    state.SetLabel(zoomLabel(frame->zoom));
    return frame;
}

void BM_ColdFrameOneThread(benchmark::State& state) {
    const auto frame = coldFrame(state);
    if (!frame)
        return;
    for (auto _ : state) {
        QPainter painter(&frame->surface);
        renderScene(painter, frame->inputs);
    }
}
BENCHMARK(BM_ColdFrameOneThread)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ColdFrameTiled(benchmark::State& state) {
    const auto frame = coldFrame(state);
    if (!frame)
        return;
    QImage& surface = frame->surface;
    const RenderInputs& inputs = frame->inputs;
    TileRenderer tiles(nullptr);
    tiles.setScene(frame->scene);
    for (auto _ : state) {
        tiles.paintNodeLayer(surface, inputs.camera, 1);
        QPainter painter(&surface);
        renderChrome(painter, inputs);
        painter.end();
        // Nothing is kept for the next frame, and the tiles drawn around the view meanwhile do
        // not take its cores.
        state.PauseTiming();
        tiles.waitForBackground();
        QApplication::processEvents();
        tiles.clear();
        state.ResumeTiming();
    }
    state.counters["tiles"] = tiles.lastFrame().tilesDrawn;
}
BENCHMARK(BM_ColdFrameTiled)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

// The 100,000-node document (`gen_document.py --nodes 100000 --out
// /tmp/quorvia-render-100k.quorvia`, or the file named by QUORVIA_BENCH_RENDER_100K) at zoom 4:
// a cold frame as the canvas draws it on arriving at one of nine places, the centres of a
// 3 × 3 split of its 4000 × 3000 area (argument 0..8).
void BM_ColdFrameTiled100kZoom4(benchmark::State& state) {
    bench::application();
    static const std::shared_ptr<const DrawList> scene = []() -> std::shared_ptr<const DrawList> {
        DocumentStore store;
        if (!bench::loadDocumentFile(store,
                                     bench::documentPath("QUORVIA_BENCH_RENDER_100K",
                                                         "/tmp/quorvia-render-100k.quorvia")))
            return nullptr;
        return std::make_shared<const DrawList>(makeDrawList(store.getDrawableNodes()));
    }();
    if (!scene) {
        state.SkipWithError("no document: run gen_document.py --nodes 100000 --out "
                            "/tmp/quorvia-render-100k.quorvia");
        return;
    }
    const auto place = state.range(0);
    const double cx = 4000 * (1 + 2 * static_cast<double>(place % 3)) / 6;
    const double cy = 3000 * (1 + 2 * static_cast<double>(place / 3)) / 6;
    const Camera camera{kWidth / 2.0 - cx * 4, kHeight / 2.0 - cy * 4, 4};
    QImage surface(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    TileRenderer tiles(nullptr);
    tiles.setScene(scene);
    tiles.setNewViewsDrawnDirectly(true); // as the canvas does
    for (auto _ : state) {
        tiles.paintNodeLayer(surface, camera, 1);
        state.PauseTiming();
        tiles.waitForBackground();
        QApplication::processEvents();
        tiles.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdFrameTiled100kZoom4)
    ->DenseRange(0, 8)
    ->ArgName("place")
    ->Unit(benchmark::kMillisecond);

// The real canvas over the loaded document, shown offscreen.
struct CanvasScene {
    DocumentStore store;
    FileStore file;
    ImageCache images;
    std::unique_ptr<CanvasView> canvas;

    bool setUp() {
        bench::application();
        if (!bench::loadCanvasDocument(store))
            return false;
        canvas = std::make_unique<CanvasView>(store, file, images);
        canvas->resize(kWidth, kHeight);
        canvas->show();
        for (int i = 0; i < 100 && !(canvas->windowHandle() && canvas->windowHandle()->isExposed());
             ++i)
            QApplication::processEvents();
        return true;
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
};

void BM_PanStepFrame(benchmark::State& state) {
    CanvasScene scene;
    if (!scene.setUp())
        return skipWithoutDocument(state);
    const double zoom = zoomOf(state);
    // At zoom 0.25 the document enters at the right and crosses the view; at zoom 1 the view
    // travels along the document's top.
    Camera camera = zoom == 1 ? Camera{0, 0, 1} : Camera{kWidth, 100, zoom};
    scene.store.setCamera({camera.x, camera.y, camera.zoom});
    scene.canvas->repaint();
    // The view shows for a frame before the pan starts, as it would on screen.
    bench::FramePacer pacer;
    pacer.idle();
    int waited = 0;
    for (auto _ : state) {
        camera.x -= 40;
        pacer.frame(state, [&] {
            scene.store.setCamera({camera.x, camera.y, camera.zoom});
            scene.canvas->repaint();
        });
        waited += scene.canvas->tiles().lastFrame().tilesDrawn > 0 ? 1 : 0;
    }
    pacer.report(state);
    state.counters["frames_that_drew_tiles"] = waited;
    state.SetLabel(zoomLabel(zoom));
}
BENCHMARK(BM_PanStepFrame)->Arg(25)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStepFrame)
    ->Arg(100)
    ->Iterations(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A drag of one small rectangle by a pixel a frame: the pointer move (snapping, the store
// update) and the repaint it asks for.
void BM_DragFrame(benchmark::State& state) {
    CanvasScene scene;
    if (!scene.setUp())
        return skipWithoutDocument(state);
    const double zoom = zoomOf(state);
    scene.canvas->setSettings({CanvasTool::Move, FramePresetId::Desktop, true});
    const QPointF grab(kWidth / 2.0, kHeight / 2.0);
    const auto target = bench::pickableRectangle(scene.store, 80);
    if (!target) {
        state.SkipWithError("no small rectangle to drag");
        return;
    }
    scene.store.setCamera(
        {grab.x() - target->centre.x * zoom, grab.y() - target->centre.y * zoom, zoom});
    scene.canvas->repaint();
    QApplication::processEvents();
    scene.send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    scene.send(QEvent::MouseMove, grab + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    scene.canvas->repaint();
    bench::FramePacer pacer;
    int offset = 10;
    for (auto _ : state) {
        ++offset;
        pacer.frame(state, [&] {
            scene.send(QEvent::MouseMove, grab + QPointF(offset, offset / 3), Qt::NoButton,
                       Qt::LeftButton);
            scene.canvas->repaint();
        });
    }
    pacer.report(state);
    state.counters["tiles_per_frame"] = scene.canvas->tiles().lastFrame().tilesDrawn;
    scene.send(QEvent::MouseButtonRelease, grab + QPointF(offset, 0), Qt::LeftButton, Qt::NoButton);
    state.SetLabel(zoomLabel(zoom));
}
BENCHMARK(BM_DragFrame)->Arg(25)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->Arg(100)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
