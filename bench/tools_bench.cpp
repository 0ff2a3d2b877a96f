// SPDX-License-Identifier: MIT
// UI-thread cost of dragging one node with the move tool in the 10,000-node document
// (`gen_document.py --nodes 10000 --out /tmp/g10k.quorvia`, or the file named by
// QUORVIA_BENCH_CANVAS_DOCUMENT): pointer events go to the real canvas widget, offscreen. A
// pointer move covers alignment snapping, the store update and the repaint request; the
// repaint itself is not run.
#include "bench/widget_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/geometry/camera.h"
#include "editor/render/image_cache.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <limits>
#include <memory>

namespace quorvia {
namespace {

// The canvas over the loaded document, with the camera centred on a rectangle that a press at
// its centre picks, so the drag moves that one node.
struct DragScene {
    DocumentStore store;
    FileStore file;
    ImageCache images;
    std::unique_ptr<CanvasView> canvas;
    QPointF grab;
    std::string nodeId;

    bool setUp() {
        bench::application();
        if (!bench::loadCanvasDocument(store))
            return false;
        canvas = std::make_unique<CanvasView>(store, file, images);
        canvas->resize(1440, 900);
        canvas->show();
        for (int i = 0; i < 100 && !(canvas->windowHandle() && canvas->windowHandle()->isExposed());
             ++i)
            QApplication::processEvents();
        canvas->setSettings({CanvasTool::Move, FramePresetId::Desktop, true});
        const auto target =
            bench::pickableRectangle(store, std::numeric_limits<double>::infinity());
        if (!target)
            return false;
        nodeId = target->id;
        store.setCamera({720 - target->centre.x, 450 - target->centre.y, 1});
        grab = QPointF(720, 450);
        canvas->repaint(); // the first frame builds the drawable list, as on screen
        return true;
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
};

// One pointer move of a drag in progress, sweeping 200 pixels right and back.
void BM_DragPointerMove(benchmark::State& state) {
    DragScene scene;
    if (!scene.setUp()) {
        state.SkipWithError("no document: run gen_document.py --nodes 10000 --out "
                            "/tmp/g10k.quorvia");
        return;
    }
    const bool snapping = state.range(0) != 0;
    scene.canvas->setSettings({CanvasTool::Move, FramePresetId::Desktop, snapping});
    scene.send(QEvent::MouseButtonPress, scene.grab, Qt::LeftButton, Qt::LeftButton);
    scene.send(QEvent::MouseMove, scene.grab + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    if (scene.store.state().selectedIds != std::vector<std::string>{scene.nodeId}) {
        state.SkipWithError("the press did not take the node");
        return;
    }
    const std::string& id = scene.nodeId;
    const double startX = scene.store.state().document.nodes.get(id)->x;
    std::size_t updates = 0;
    auto counting = scene.store.subscribe([&](const DocumentState&) { ++updates; });
    int step = 0;
    for (auto _ : state) {
        const int offset = 10 + (step < 200 ? step : 400 - step);
        step = (step + 1) % 400;
        scene.send(QEvent::MouseMove, scene.grab + QPointF(offset, offset / 4), Qt::NoButton,
                   Qt::LeftButton);
    }
    // How many of the moves changed the document (the rest snapped to where the node already
    // was), and that the node did move.
    state.counters["storeUpdates"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
    state.counters["movedBy"] = scene.store.state().document.nodes.get(id)->x - startX;
    scene.send(QEvent::MouseButtonRelease, scene.grab, Qt::LeftButton, Qt::NoButton);
    state.SetLabel(snapping ? "snapping on" : "snapping off");
}
BENCHMARK(BM_DragPointerMove)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The start of a drag, in its two events: the press (picking among the page's nodes) and the
// first move out of the dead zone (gathering what the node can align with). Between drags the
// node goes back and the view is repainted, as the screen would have been.
void BM_DragStart(benchmark::State& state) {
    DragScene scene;
    if (!scene.setUp()) {
        state.SkipWithError("no document: run gen_document.py --nodes 10000 --out "
                            "/tmp/g10k.quorvia");
        return;
    }
    const bool timePress = state.range(0) == 0;
    for (auto _ : state) {
        if (!timePress)
            state.PauseTiming();
        scene.send(QEvent::MouseButtonPress, scene.grab, Qt::LeftButton, Qt::LeftButton);
        if (timePress)
            state.PauseTiming();
        else
            state.ResumeTiming();
        scene.send(QEvent::MouseMove, scene.grab + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
        if (!timePress)
            state.PauseTiming();
        scene.send(QEvent::MouseButtonRelease, scene.grab + QPointF(10, 0), Qt::LeftButton,
                   Qt::NoButton);
        scene.store.undo();
        scene.canvas->repaint();
        state.ResumeTiming();
    }
    state.SetLabel(timePress ? "press" : "first move");
}
BENCHMARK(BM_DragStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
