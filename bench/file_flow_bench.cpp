// SPDX-License-Identifier: MIT
// The interface thread while files are saved and opened, in the real editor window offscreen,
// with the real file services and a dialog that answers at once:
//  - BM_SaveStart: how long a save of the 100,000-node document with embedded images
//    (`gen_document.py --nodes 100000 --images 10 --out /tmp/big.quorvia`, or the file named by
//    QUORVIA_BENCH_SAVE_DOCUMENT) holds the interface thread when it starts, as autosave starts
//    it; the counters give the longest wait between two turns of the event loop while the save
//    runs (longest_gap_ms), the same over as long a wait with nothing to do (idle_gap_ms: what
//    the rest of the machine costs) and the whole save (save_ms).
//  - BM_RecoveryWrite: the same for the recovery copy of unsaved work (QUORVIA_BENCH_RECOVERY_
//    DOCUMENT, by default /tmp/big100.quorvia: a document of about 100 MB, e.g.
//    `gen_document.py --nodes 100000 --images 40 --image-size 512x512`): the iteration time is
//    how long starting the write holds the interface thread, longest_gap_ms the longest wait
//    between two turns of the event loop until the copy is on disk.
//  - BM_OpenToFirstFrame: from the open dialog's answer to the end of the canvas's first paint
//    of the 10,000-node document (`gen_document.py --nodes 10000 --out /tmp/g10k.quorvia`, or
//    the file named by QUORVIA_BENCH_CANVAS_DOCUMENT); longest_gap_ms is the longest wait
//    between two turns of the event loop meanwhile.
#include "bench/bench_documents.h"
#include "bench/editor_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/recovery_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>

namespace quorvia {
namespace {

using bench::BenchEditor;
using bench::GapMeter;
using bench::settle;
using bench::turnUntil;

// Loads the document named by `variable` (else `fallback`) into the editor screen and lets the
// window take it in (panels, the canvas's first frame) before anything is timed.
bool loadLargeDocument(benchmark::State& state, BenchEditor& editor, const char* variable,
                       const char* fallback, const char* generate) {
    if (!editor.ready()) {
        state.SkipWithError("the editor screen did not open");
        return false;
    }
    if (!bench::loadDocumentFile(editor.context().document,
                                 bench::documentPath(variable, fallback))) {
        const std::string hint =
            std::string("no document: run gen_document.py ") + generate + " --out " + fallback;
        state.SkipWithError(hint.c_str());
        return false;
    }
    editor.canvas()->repaint();
    settle();
    return true;
}

void BM_SaveStart(benchmark::State& state) {
    BenchEditor editor;
    if (!loadLargeDocument(state, editor, "QUORVIA_BENCH_SAVE_DOCUMENT", "/tmp/big.quorvia",
                           "--nodes 100000 --images 10")) {
        return;
    }
    const ui::EditorContext context = editor.context();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.quorvia"));
    context.file.markSaved(path.toStdString(), "Big");
    GapMeter gaps;
    double longestGapMs = 0;
    double saveMs = 0;
    for (auto _ : state) {
        context.file.markDirty();
        QElapsedTimer clock;
        clock.start();
        auto saving = ui::saveDocument(context, ui::SaveOptions{.silent = true});
        // Back here the flow has suspended: the event loop would run next.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        gaps.start();
        const bool saved = QCoro::waitFor(saving);
        longestGapMs = std::max(longestGapMs, gaps.stop());
        saveMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!saved) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    // The same wait with nothing to do, for comparison.
    state.counters["idle_gap_ms"] =
        bench::idleGapMs(saveMs / static_cast<double>(state.iterations()), 5);
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["save_ms"] = saveMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecoveryWrite(benchmark::State& state) {
    // Copies go to a folder of their own, not the user's.
    QTemporaryDir userData;
    qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
    BenchEditor editor;
    if (!loadLargeDocument(state, editor, "QUORVIA_BENCH_RECOVERY_DOCUMENT", "/tmp/big100.quorvia",
                           "--nodes 100000 --images 40 --image-size 512x512")) {
        return;
    }
    const ui::EditorContext context = editor.context();
    ui::RecoveryWriter& writer = *editor.root()->recoveryWriter();
    GapMeter gaps;
    double longestGapMs = 0;
    double writeMs = 0;
    for (auto _ : state) {
        context.file.markDirty();
        QElapsedTimer clock;
        clock.start();
        auto writing = writer.writeCopy();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        gaps.start();
        QCoro::waitFor(writing);
        longestGapMs = std::max(longestGapMs, gaps.stop());
        writeMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["idle_gap_ms"] =
        bench::idleGapMs(writeMs / static_cast<double>(state.iterations()), 5);
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["write_ms"] = writeMs / static_cast<double>(state.iterations());
    state.counters["copy_mb"] =
        static_cast<double>(QFileInfo(ui::recoveryCopyPath(writer.id())).size()) / 1e6;
    // Nothing left for the editor to write as it closes.
    context.file.resetToUntitled();
}
BENCHMARK(BM_RecoveryWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Notes the end of the canvas's first paint once `armed` says the new document is in.
class FirstPaint : public QObject {
public:
    std::function<bool()> armed;
    bool painted = false;
    qint64 paintedAtNs = 0;
    const QElapsedTimer* clock = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted && armed && armed()) {
            painted = true;
            // Runs once this paint has finished and the loop turns again.
            QTimer::singleShot(0, this, [this] { paintedAtNs = clock->nsecsElapsed(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

void BM_OpenToFirstFrame(benchmark::State& state) {
    BenchEditor editor;
    if (!editor.ready()) {
        state.SkipWithError("the editor screen did not open");
        return;
    }
    const ui::EditorContext context = editor.context();
    const std::string path =
        bench::documentPath("QUORVIA_BENCH_CANVAS_DOCUMENT", "/tmp/g10k.quorvia");
    if (DocumentStore probe; !bench::loadDocumentFile(probe, path)) {
        state.SkipWithError(
            "no document: run gen_document.py --nodes 10000 --out /tmp/g10k.quorvia");
        return;
    }
    editor.dialogs.openPath = QString::fromStdString(path);
    FirstPaint watcher;
    watcher.clock = &editor.dialogs.answered;
    watcher.armed = [&] { return context.file.state().filePath == path; };
    CanvasView* canvas = editor.canvas();
    canvas->installEventFilter(&watcher);
    GapMeter gaps;
    double longestGapMs = 0;
    for (auto _ : state) {
        // From a new document each time, with the window settled.
        context.document.resetDocument();
        context.file.resetToUntitled();
        canvas->repaint();
        settle();
        watcher.painted = false;
        watcher.paintedAtNs = 0;

        gaps.start();
        auto opening = ui::openDocument(context);
        const bool opened = QCoro::waitFor(opening);
        const bool shown = turnUntil([&] { return watcher.paintedAtNs != 0; });
        longestGapMs = std::max(longestGapMs, gaps.stop());
        if (!opened || !shown) {
            state.SkipWithError(opened ? "no frame was painted" : "the open failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(watcher.paintedAtNs) / 1e9);
    }
    canvas->removeEventFilter(&watcher);
    state.counters["longest_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace quorvia
