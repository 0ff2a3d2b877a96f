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

// Times one frame's UI work, then lets the event loop run until the next frame is due.
class FramePacer {
public:
    static constexpr auto kFramePeriod = std::chrono::microseconds(16667);

    template <class Frame> void frame(benchmark::State& state, Frame&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        worst_ = std::max(worst_, seconds);
        over_ += seconds > std::chrono::duration<double>(kFramePeriod).count() ? 1 : 0;
        while (std::chrono::steady_clock::now() - start < kFramePeriod)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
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

private:
    double worst_ = 0;
    int over_ = 0;
};

} // namespace quorvia::bench
