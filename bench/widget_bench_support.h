// SPDX-License-Identifier: MIT
// What the benchmarks of the real canvas widget share: an offscreen application, a way to put a
// widget on screen, to skip its frames or to pace them as a screen does, and the 10,000-node
// document (`gen_document.py --nodes 10000 --out /tmp/g10k.quorvia`, or the file named by
// QUORVIA_BENCH_CANVAS_DOCUMENT) loaded into a store as Open does.
#pragma once

#include "bench/bench_documents.h"
#include "editor/document/document_store.h"
#include "editor/geometry/picking.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace quorvia::bench {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "quorvia_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline bool loadCanvasDocument(DocumentStore& store) {
    return loadDocumentFile(store,
                            documentPath("QUORVIA_BENCH_CANVAS_DOCUMENT", "/tmp/g10k.quorvia"));
}

// A rectangle of the active page that a click at its centre picks, no wider than `maxWidth`
// world units: the node a drag benchmark moves. None when the page has none.
struct PickableRectangle {
    std::string id;
    Point centre;
};
inline std::optional<PickableRectangle> pickableRectangle(const DocumentStore& store,
                                                          double maxWidth) {
    const Document& document = store.state().document;
    const auto list = flattenPageNodes(document.nodes, document.activePageId);
    for (const NodePtr& node : list) {
        if (node->type != NodeType::Rectangle || node->locked || node->width.value_or(0) > maxWidth)
            continue;
        const Point centre{node->x + node->width.value_or(0) / 2,
                           node->y + node->height.value_or(0) / 2};
        const NodePtr picked = pickNodeAt(list, centre);
        if (picked && picked->id == node->id)
            return PickableRectangle{node->id, centre};
    }
    return std::nullopt;
}

// Shows the widget and waits until its window can be painted: a repaint before that draws
// nothing.
inline void showExposed(QWidget& widget) {
    widget.show();
    QElapsedTimer clock;
    clock.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Swallows the paint events of one widget, counting them: the canvas's frames, whose drawing is
// not what is measured.
class FrameSkipper : public QObject {
public:
    explicit FrameSkipper(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~FrameSkipper() override { widget_.removeEventFilter(this); }
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &widget_ || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        ++frames;
        return true;
    }

private:
    QWidget& widget_;
};

// The calling thread's processor time so far: what the interface thread itself spent, apart
// from the time it waited for other threads or for the machine.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times one frame's UI work, then lets the event loop run until the next frame is due. Besides
// the wall time of each frame's work it notes the interface thread's own processor time in it,
// and how many frames a second came out, the event loop's turns between them included.
class FramePacer {
public:
    static constexpr auto kFramePeriod = std::chrono::microseconds(16667);

    template <class Frame> void frame(benchmark::State& state, Frame&& work) {
        const auto start = std::chrono::steady_clock::now();
        if (frames_ == 0)
            first_ = start;
        const double cpuStart = threadCpuMs();
        work();
        const double cpu = threadCpuMs() - cpuStart;
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        worst_ = std::max(worst_, seconds);
        over_ += seconds > std::chrono::duration<double>(kFramePeriod).count() ? 1 : 0;
        worstCpuMs_ = std::max(worstCpuMs_, cpu);
        totalCpuMs_ += cpu;
        cpuOver_ += cpu > kFramePeriodMs ? 1 : 0;
        ++frames_;
        while (std::chrono::steady_clock::now() - start < kFramePeriod)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        last_ = std::chrono::steady_clock::now();
    }
    // Lets the event loop run for one frame period.
    void idle() const {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < kFramePeriod)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    double worstMs() const { return worst_ * 1000; }
    // Frames whose UI work did not fit the frame period.
    int framesOverPeriod() const { return over_; }
    // The interface thread's own processor time: the most any frame took, the mean, and the
    // frames over the period.
    double worstCpuMs() const { return worstCpuMs_; }
    double meanCpuMs() const { return frames_ ? totalCpuMs_ / frames_ : 0; }
    int cpuFramesOverPeriod() const { return cpuOver_; }
    // Frames a second from the first frame's start to the last one's end (60 at most).
    double framesPerSecond() const {
        const double seconds = std::chrono::duration<double>(last_ - first_).count();
        return seconds > 0 ? frames_ / seconds : 0;
    }
    // The counters every paced benchmark reports.
    void report(benchmark::State& state) const {
        state.counters["worst_ms"] = worstMs();
        state.counters["frames_over_16ms"] = framesOverPeriod();
        state.counters["ui_cpu_ms"] = meanCpuMs();
        state.counters["worst_ui_cpu_ms"] = worstCpuMs();
        state.counters["ui_cpu_over_16ms"] = cpuFramesOverPeriod();
        state.counters["fps"] = framesPerSecond();
    }

private:
    static constexpr double kFramePeriodMs = 16.667;
    double worst_ = 0;
    int over_ = 0;
    double worstCpuMs_ = 0;
    double totalCpuMs_ = 0;
    int cpuOver_ = 0;
    int frames_ = 0;
    std::chrono::steady_clock::time_point first_;
    std::chrono::steady_clock::time_point last_;
};

} // namespace quorvia::bench
