// SPDX-License-Identifier: MIT
// Huge selections and the whole of a huge page, in the real editor window offscreen, on the
// 100,000-node document (`gen_document.py --nodes 100000 --images 10 --out /tmp/big.quorvia`, or
// the file named by QUORVIA_BENCH_BIG_DOCUMENT):
//  - BM_DragBigSelection: a drag of 50,000 selected nodes with the Move tool, a pixel or so a
//    frame, frames paced at 60 a second; per frame the wall time of the pointer move and the
//    repaint it asks for, the interface thread's own processor time in it (ui_cpu_ms, worst)
//    and the frames a second that came out.
//  - BM_SelectAllThenArrow: a marquee over the whole page, then the Right arrow: ms from the key
//    to the canvas's repaint request (the key handled), and to the end of the next painted frame.
//  - BM_PanWholePage: the whole page in view, panned by 40 pixels a frame, paced as above.
#include "bench/editor_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/geometry/picking.h"
#include "editor/model/model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using bench::BenchEditor;
using bench::settle;
using bench::turnUntil;

constexpr std::size_t kSelected = 50000;

// The editor window with the big document open and its first frame painted; null, with the
// benchmark skipped, when the window or the document is missing.
std::unique_ptr<BenchEditor> openBigDocument(benchmark::State& state) {
    auto editor = std::make_unique<BenchEditor>();
    if (!editor->ready()) {
        state.SkipWithError("the editor screen did not open");
        return nullptr;
    }
    if (!bench::loadDocumentFile(
            editor->context().document,
            bench::documentPath("QUORVIA_BENCH_BIG_DOCUMENT", "/tmp/big.quorvia"))) {
        state.SkipWithError("no document: run gen_document.py --nodes 100000 --images 10 "
                            "--out /tmp/big.quorvia");
        return nullptr;
    }
    editor->canvas()->repaint();
    settle();
    return editor;
}

// The whole 4000 × 3000 page in the middle of the 1440 × 900 canvas, painted and settled.
void showWholePage(BenchEditor& editor) {
    CanvasView& canvas = *editor.canvas();
    constexpr double kZoom = 0.28;
    editor.context().document.setCamera(
        {(canvas.width() - 4000 * kZoom) / 2, (canvas.height() - 3000 * kZoom) / 2, kZoom});
    canvas.repaint();
    settle();
}

void send(CanvasView& canvas, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
}

void BM_DragBigSelection(benchmark::State& state) {
    const auto editor = openBigDocument(state);
    if (!editor)
        return;
    DocumentStore& store = editor->context().document;
    CanvasView& canvas = *editor->canvas();
    const auto grabbed = bench::pickableRectangle(store, 80);
    if (!grabbed) {
        state.SkipWithError("no small rectangle to grab");
        return;
    }
    // The grabbed rectangle and the first children of the page after it.
    const Document& document = store.state().document;
    std::vector<std::string> ids{grabbed->id};
    for (const auto& [id, node] : document.nodes) {
        if (ids.size() == kSelected)
            break;
        if (node->parentId == document.activePageId && id != grabbed->id)
            ids.push_back(id);
    }
    store.setSelectedIds(ids);
    const double zoom = static_cast<double>(state.range(0)) / 100;
    const QPointF grab(canvas.width() / 2.0, canvas.height() / 2.0);
    store.setCamera(
        {grab.x() - grabbed->centre.x * zoom, grab.y() - grabbed->centre.y * zoom, zoom});
    canvas.repaint();
    settle();
    const double startX = store.state().document.nodes.get(grabbed->id)->x;
    send(canvas, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, grab + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    canvas.repaint();
    bench::FramePacer pacer;
    int offset = 10;
    for (auto _ : state) {
        ++offset;
        pacer.frame(state, [&] {
            send(canvas, QEvent::MouseMove, grab + QPointF(offset, offset / 3), Qt::NoButton,
                 Qt::LeftButton);
            canvas.repaint();
        });
    }
    send(canvas, QEvent::MouseButtonRelease, grab + QPointF(offset, 0), Qt::LeftButton,
         Qt::NoButton);
    const NodePtr moved = store.state().document.nodes.get(grabbed->id);
    if (!moved || moved->x == startX) {
        state.SkipWithError("the drag did not move the selection");
        return;
    }
    pacer.report(state);
    state.counters["selected"] = static_cast<double>(store.state().selectedIds.size());
    state.SetLabel(zoom == 1 ? "zoom 1" : "zoom 0.25");
}
BENCHMARK(BM_DragBigSelection)
    ->Arg(25)
    ->Arg(100)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Notes when the canvas finished its next paint.
class PaintWatch : public QObject {
public:
    const QElapsedTimer* clock = nullptr;
    qint64 paintedAtNs = 0;
    bool armed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint) {
            armed = false;
            // Runs once this paint has finished and the loop turns again.
            QTimer::singleShot(0, this, [this] { paintedAtNs = clock->nsecsElapsed(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

void BM_SelectAllThenArrow(benchmark::State& state) {
    const auto editor = openBigDocument(state);
    if (!editor)
        return;
    DocumentStore& store = editor->context().document;
    CanvasView& canvas = *editor->canvas();
    showWholePage(*editor);
    PaintWatch watch;
    QElapsedTimer clock;
    watch.clock = &clock;
    canvas.installEventFilter(&watch);
    double selectMs = 0;
    double paintedMs = 0;
    for (auto _ : state) {
        store.clearSelection();
        canvas.repaint();
        settle();
        clock.start();
        store.selectNodesInRect({-1000, -1000, 6000, 5000});
        selectMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        canvas.repaint();
        settle();
        canvas.setFocus();
        watch.paintedAtNs = 0;
        watch.armed = true;
        if (store.state().selectedIds.empty()) {
            state.SkipWithError("the marquee selected nothing");
            break;
        }
        const std::string first = store.state().selectedIds.front();
        const double before = store.state().document.nodes.get(first)->x;
        clock.start();
        QTest::keyClick(&canvas, Qt::Key_Right);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (store.state().document.nodes.get(first)->x != before + 1) {
            state.SkipWithError("the arrow key did not nudge the selection");
            break;
        }
        if (!turnUntil([&] { return watch.paintedAtNs != 0; })) {
            state.SkipWithError("no frame was painted");
            break;
        }
        paintedMs += static_cast<double>(watch.paintedAtNs) / 1e6;
    }
    canvas.removeEventFilter(&watch);
    const auto runs = static_cast<double>(state.iterations());
    state.counters["selected"] = static_cast<double>(store.state().selectedIds.size());
    state.counters["select_ms"] = selectMs / runs;
    state.counters["to_painted_ms"] = paintedMs / runs;
}
BENCHMARK(BM_SelectAllThenArrow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PanWholePage(benchmark::State& state) {
    const auto editor = openBigDocument(state);
    if (!editor)
        return;
    DocumentStore& store = editor->context().document;
    CanvasView& canvas = *editor->canvas();
    showWholePage(*editor);
    bench::FramePacer pacer;
    for (auto _ : state) {
        pacer.frame(state, [&] {
            const Camera& camera = store.state().document.camera;
            store.setCamera({camera.x - 40, camera.y, camera.zoom});
            canvas.repaint();
        });
    }
    pacer.report(state);
}
BENCHMARK(BM_PanWholePage)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
