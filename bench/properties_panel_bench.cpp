// SPDX-License-Identifier: MIT
// The properties panel over the 100,000-node document (`gen_document.py --nodes 100000 --pages 1
// --out /tmp/layers100k.quorvia`, or the file named by QUORVIA_BENCH_PROPERTIES_DOCUMENT), on the
// interface thread, each timed through the event loop's turn that lays out and repaints the panel
// (the counter "paints" tells how many widgets it drew):
//  - BM_PanelSelectAnotherNode: the selection switched between a rectangle and a text.
//  - BM_PanelOpacitySliderStep: the node section's Opacity slider moved by one step over the
//    selected rectangle: the write with its undo step, the file marked dirty, the panel's refresh.
//  - BM_SliderStepWithCanvas: the same with a canvas open on the document, which answers the
//    change with its repaint request (the frame it asks for is skipped, not drawn).
//  - BM_StoreWriteAlone: the same opacity write through the store with no panel, for the store's
//    own share.
#include "bench/panel_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"
#include "editor/ui/properties_panel.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "tests/support/memory_storage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

namespace quorvia {
namespace {

// The two nodes the selection switches between, from the active page.
struct Targets {
    std::string rectangle;
    std::string text;
};

// A rectangle and a text of the active page, from the middle of its paint order.
Targets findTargets(const DocumentStore& store) {
    const Document& document = store.state().document;
    const auto list = flattenPageNodes(document.nodes, document.activePageId);
    Targets found;
    for (std::size_t i = list.size() / 2; i < list.size(); ++i) {
        const Node& node = *list[i];
        if (found.rectangle.empty() && node.type == NodeType::Rectangle && !node.locked)
            found.rectangle = node.id;
        if (found.text.empty() && node.type == NodeType::Text && !node.locked)
            found.text = node.id;
    }
    return found;
}

// Counts the paint events the application delivers (skipped ones too), to show what a timed turn
// painted.
class PaintCounter : public QObject {
public:
    PaintCounter() { QApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QApplication::instance()->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The widgets painted per iteration, as a benchmark counter.
benchmark::Counter paintsPerIteration(const PaintCounter& counter) {
    return benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}

// The event loop's turn after a change: the layouts a shown or hidden section invalidated, the
// paint of what changed, and the updates widgets asked for while painting, in the order the loop
// delivers them. The queue is left empty, as the loop leaves it.
void deliverPostedEvents() {
    QApplication::sendPostedEvents();
}

// The panel at the right panel's size, on screen and painted once.
std::unique_ptr<ui::PropertiesPanel> shownPanel(bench::PanelEditor& editor) {
    auto panel = std::make_unique<ui::PropertiesPanel>(editor.context());
    panel->resize(240, 860);
    bench::showExposed(*panel);
    deliverPostedEvents();
    panel->repaint();
    return panel;
}

// Selects the rectangle and hands back the Opacity slider of the node section; null (with the
// benchmark skipped) when the document or the panel lacks one.
QSlider* opacitySlider(benchmark::State& state, bench::PanelEditor& editor,
                       ui::PropertiesPanel& panel, const std::string& rectangle) {
    if (rectangle.empty()) {
        state.SkipWithError("the active page has no rectangle");
        return nullptr;
    }
    editor.document.setSelectedIds({rectangle});
    deliverPostedEvents();
    ui::PropertySection* section = panel.section(QStringLiteral("nodeSection"));
    auto* control =
        section ? qobject_cast<ui::ValueSlider*>(section->control(QStringLiteral("Opacity")))
                : nullptr;
    if (!control || !control->isVisible()) {
        state.SkipWithError("the node section shows no Opacity slider");
        return nullptr;
    }
    return control->slider();
}

// One step of a drag: down on odd steps, back up on even ones, so the value never leaves the range.
void stepSlider(QSlider& slider, int step) {
    slider.triggerAction(step % 2 ? QAbstractSlider::SliderSingleStepSub
                                  : QAbstractSlider::SliderSingleStepAdd);
}

// Fails the benchmark when one more step down does not reach the node. Down, because the drag
// ends on either of its two values and the node may already hold the one the slider shows.
void checkWritten(benchmark::State& state, const bench::PanelEditor& editor, const std::string& id,
                  QSlider& slider) {
    slider.triggerAction(QAbstractSlider::SliderSingleStepSub);
    const NodePtr* node = editor.document.state().document.nodes.find(id);
    if (!node || !*node || std::lround((*node)->opacity * 100) != slider.value())
        state.SkipWithError("the slider's step did not reach the node");
}

void BM_PanelSelectAnotherNode(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_PROPERTIES_DOCUMENT");
    if (!editor)
        return;
    const Targets targets = findTargets(editor->document);
    if (targets.rectangle.empty() || targets.text.empty()) {
        state.SkipWithError("the active page lacks a rectangle or a text");
        return;
    }
    auto panel = shownPanel(*editor);
    const std::string* ids[] = {&targets.rectangle, &targets.text};
    int step = 0;
    PaintCounter counter;
    for (auto _ : state) {
        editor->document.setSelectedIds({*ids[++step % 2]});
        deliverPostedEvents();
    }
    state.counters["paints"] = paintsPerIteration(counter);
    // The text section shows exactly while the text is selected.
    const ui::PropertySection* text = panel->section(QStringLiteral("textSection"));
    if (!text || text->isVisible() != (step % 2 == 1))
        state.SkipWithError("the panel did not follow the selection");
}
BENCHMARK(BM_PanelSelectAnotherNode)->Unit(benchmark::kMillisecond);

// Steps the Opacity slider over the rectangle once per iteration, each step with the event loop's
// turn after it. The canvas's frames, when one is open, are counted from the first step on.
void dragOpacitySlider(benchmark::State& state, bench::PanelEditor& editor,
                       ui::PropertiesPanel& panel, bench::FrameSkipper* canvasFrames = nullptr) {
    const std::string id = findTargets(editor.document).rectangle;
    QSlider* slider = opacitySlider(state, editor, panel, id);
    if (!slider)
        return;
    if (canvasFrames)
        canvasFrames->frames = 0;
    int step = 0;
    PaintCounter counter;
    for (auto _ : state) {
        stepSlider(*slider, ++step);
        deliverPostedEvents();
    }
    state.counters["paints"] = paintsPerIteration(counter);
    checkWritten(state, editor, id, *slider);
    if (!canvasFrames)
        return;
    state.counters["canvasFrames"] =
        benchmark::Counter(canvasFrames->frames, benchmark::Counter::kAvgIterations);
    if (canvasFrames->frames == 0)
        state.SkipWithError("the canvas asked for no frame");
}

void BM_PanelOpacitySliderStep(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_PROPERTIES_DOCUMENT");
    if (!editor)
        return;
    auto panel = shownPanel(*editor);
    dragOpacitySlider(state, *editor, *panel);
}
BENCHMARK(BM_PanelOpacitySliderStep)->Unit(benchmark::kMillisecond);

void BM_SliderStepWithCanvas(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_PROPERTIES_DOCUMENT");
    if (!editor)
        return;
    // The canvas has a window of its own, so the panel's frames do not cover any of it.
    CanvasView canvas(editor->document, editor->file, editor->images);
    canvas.resize(1120, 860);
    bench::showExposed(canvas);
    canvas.repaint();
    auto panel = shownPanel(*editor);
    bench::FrameSkipper canvasFrames(canvas);
    dragOpacitySlider(state, *editor, *panel, &canvasFrames);
}
BENCHMARK(BM_SliderStepWithCanvas)->Unit(benchmark::kMillisecond);

void BM_StoreWriteAlone(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_PROPERTIES_DOCUMENT");
    if (!editor)
        return;
    const std::string id = findTargets(editor->document).rectangle;
    if (id.empty()) {
        state.SkipWithError("the active page has no rectangle");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        NodePatch patch;
        patch.opacity.set(++step % 2 ? 0.49 : 0.5);
        editor->document.updateNodeWithHistory(id, patch);
    }
}
BENCHMARK(BM_StoreWriteAlone)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
