// SPDX-License-Identifier: MIT
// Components and styles at scale, on documents built here:
//  - BM_SourceEdit: one undoable edit of a rectangle inside a 200-node component source that
//    1,000 instances show (the fill alternates), through the store alone; with the argument, that
//    many more rectangles on the page, to show the cost does not grow with the document.
//  - BM_SceneAfterSourceEdit: the page's scene (every instance expanded) built again after each
//    source edit.
//  - BM_SourceEditWithCanvas: the same with a canvas open on the document, zoomed out to show
//    every instance, timed up to its repaint request (the frame it asks for is skipped, not drawn).
//  - BM_ZoomedOutPanFrame: frames of that canvas panning by 40 pixels, paced as on screen, every
//    instance in view: the UI-thread time per frame and the slowest frame.
//  - BM_ZoomedOutSourceEditFrame: the same for frames that each show a new source edit in every
//    instance.
//  - BM_UpdateColorStyle50k: a colour style linked from 50,000 rectangles given a new colour.
#include "bench/widget_bench_support.h"
#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/page_scene_cache.h"
#include "editor/model/node_pool.h"
#include "editor/render/image_cache.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quorvia {
namespace {

constexpr int kSourceNodes = 200;
constexpr int kInstances = 1000;
constexpr int kGridColumns = 40;
constexpr double kSourceWidth = 400;
constexpr double kSourceHeight = 300;
constexpr double kGap = 50;
constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;

Node makeShape(std::string id, NodeType type, std::string parent, double x, double y, double w,
               double h, double sortOrder) {
    Node node;
    node.id = id;
    node.name = std::move(id);
    node.type = type;
    node.parentId = std::move(parent);
    node.x = x;
    node.y = y;
    node.width = w;
    node.height = h;
    node.sortOrder = sortOrder;
    return node;
}

void put(OrderedMap<NodePtr>& nodes, Node node) {
    std::string id = node.id;
    nodes.insertOrAssign(std::move(id), makeNode(std::move(node)));
}

// A page holding the source frame "source": two groups and rectangles, ellipses and texts, 200
// nodes with the frame. "edited" is a rectangle inside it.
OrderedMap<NodePtr> sourcePage() {
    OrderedMap<NodePtr> nodes;
    Node page;
    page.id = "page";
    page.name = "Page 1";
    page.type = NodeType::Page;
    put(nodes, std::move(page));
    Node frame =
        makeShape("source", NodeType::Frame, "page", 0, -400, kSourceWidth, kSourceHeight, 0);
    frame.fill = "#FFFFFF";
    put(nodes, std::move(frame));
    put(nodes, makeShape("group-a", NodeType::Group, "source", 10, -390, 180, 280, 0));
    put(nodes, makeShape("group-b", NodeType::Group, "source", 210, -390, 180, 280, 1));
    const NodeType kinds[] = {NodeType::Rectangle, NodeType::Ellipse, NodeType::Text};
    for (int i = 0; i < kSourceNodes - 3; ++i) {
        const std::string parent = i % 3 == 0 ? "source" : i % 3 == 1 ? "group-a" : "group-b";
        const NodeType type = i == 0 ? NodeType::Rectangle : kinds[i % 3];
        Node shape = makeShape(i == 0 ? "edited" : "shape-" + std::to_string(i), type, parent,
                               10 + (i % 19) * 20, -390 + (i / 19) * 28, 16, 20, i);
        if (type == NodeType::Text) {
            shape.text = "Label " + std::to_string(i);
            shape.fontSize = 12;
            shape.fill = "#1E1E1E";
        } else {
            shape.fill = i % 2 ? "#0D99FF" : "#F24822";
        }
        put(nodes, std::move(shape));
    }
    return nodes;
}

// `count` plain rectangles on the page, right of everything else, in a 250-wide grid.
void putRectangles(OrderedMap<NodePtr>& nodes, int count, const std::string& prefix,
                   const std::optional<std::string>& colorStyleId = std::nullopt) {
    for (int i = 0; i < count; ++i) {
        Node node = makeShape(prefix + std::to_string(i), NodeType::Rectangle, "page",
                              20000 + (i % 250) * 30, (i / 250) * 30, 20, 20, i + 1);
        node.fill = "#0D99FF";
        node.colorStyleId = colorStyleId;
        put(nodes, std::move(node));
    }
}

// The source made a component, with 1,000 instances of it in a grid below, and `extra`
// rectangles besides.
std::unique_ptr<DocumentStore> instanceGrid(benchmark::State& state, int extra = 0) {
    auto store = std::make_unique<DocumentStore>();
    OrderedMap<NodePtr> nodes = sourcePage();
    putRectangles(nodes, extra, "extra-");
    store->loadDocument(std::move(nodes), Camera{}, Assets{});
    store->setSelectedIds({"source"});
    const std::optional<std::string> component = store->createComponentFromSelection();
    if (!component) {
        state.SkipWithError("the source did not become a component");
        return nullptr;
    }
    // With the source frame selected, a new instance would be placed inside it.
    store->clearSelection();
    for (int i = 0; i < kInstances; ++i) {
        const Point at{(i % kGridColumns) * (kSourceWidth + kGap),
                       (i / kGridColumns) * (kSourceHeight + kGap)};
        if (!store->createInstance(*component, at)) {
            state.SkipWithError("an instance could not be placed");
            return nullptr;
        }
    }
    store->clearSelection();
    return store;
}

// Alternates the edited rectangle's fill through the store's undoable edit.
void editSource(DocumentStore& store, int step) {
    NodePatch patch;
    patch.fill.set(step % 2 ? "#14AE5C" : "#9747FF");
    store.updateNodeWithHistory("edited", patch);
}

// Fails the benchmark when the component does not hold the source's latest fill.
void checkComponentFollows(benchmark::State& state, const DocumentStore& store) {
    const Document& document = store.state().document;
    const NodePtr source = document.nodes.get("edited");
    for (const auto& [id, component] : document.components) {
        const NodePtr captured = component.nodes.get("edited");
        if (captured && source && captured->fill == source->fill)
            return;
    }
    state.SkipWithError("the component did not follow its source");
}

void BM_SourceEdit(benchmark::State& state) {
    auto store = instanceGrid(state, static_cast<int>(state.range(0)));
    if (!store)
        return;
    int step = 0;
    for (auto _ : state)
        editSource(*store, ++step);
    checkComponentFollows(state, *store);
}
BENCHMARK(BM_SourceEdit)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The page's scene built again after each source edit, as the canvas's next frame does first.
void BM_SceneAfterSourceEdit(benchmark::State& state) {
    auto store = instanceGrid(state);
    if (!store)
        return;
    PageSceneCache scenes(*store);
    int step = 0;
    // The first edit takes the source into the component as marked, a new root for every copy.
    editSource(*store, ++step);
    scenes.current();
    std::size_t drawn = 0;
    for (auto _ : state) {
        editSource(*store, ++step);
        drawn = scenes.current()->paintOrder.size();
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    if (drawn < static_cast<std::size_t>(kInstances) * kSourceNodes)
        state.SkipWithError("the scene does not draw every instance");
}
BENCHMARK(BM_SceneAfterSourceEdit)->Unit(benchmark::kMillisecond);

// A canvas on the grid, zoomed out until every instance and the source are in view, drawn once.
struct ZoomedOutCanvas {
    FileStore file;
    ImageCache images;
    CanvasView canvas;

    explicit ZoomedOutCanvas(DocumentStore& store) : canvas(store, file, images) {
        canvas.resize(kViewWidth, kViewHeight);
        bench::showExposed(canvas);
        const int rows = (kInstances + kGridColumns - 1) / kGridColumns;
        const Bounds everything{0, -400, kGridColumns * (kSourceWidth + kGap),
                                400 + rows * (kSourceHeight + kGap)};
        store.zoomToBounds(everything, kViewWidth, kViewHeight);
        canvas.repaint();
    }
};

void BM_SourceEditWithCanvas(benchmark::State& state) {
    bench::application();
    auto store = instanceGrid(state);
    if (!store)
        return;
    ZoomedOutCanvas view(*store);
    bench::FrameSkipper frames(view.canvas);
    int step = 0;
    for (auto _ : state) {
        editSource(*store, ++step);
        QApplication::sendPostedEvents();
    }
    state.counters["canvasFrames"] =
        benchmark::Counter(frames.frames, benchmark::Counter::kAvgIterations);
    if (frames.frames == 0)
        state.SkipWithError("the canvas asked for no frame");
    checkComponentFollows(state, *store);
}
BENCHMARK(BM_SourceEditWithCanvas)->Unit(benchmark::kMillisecond);

// Frames paced as on screen, the event loop running between them so that tiles drawn in the
// background land: the UI-thread time of each frame, and the slowest.
void reportFrames(benchmark::State& state, const bench::FramePacer& pacer) {
    pacer.report(state);
}

void BM_ZoomedOutPanFrame(benchmark::State& state) {
    bench::application();
    auto store = instanceGrid(state);
    if (!store)
        return;
    ZoomedOutCanvas view(*store);
    Camera camera = store->state().document.camera;
    bench::FramePacer pacer;
    pacer.idle();
    for (auto _ : state) {
        camera.x -= 40;
        pacer.frame(state, [&] {
            store->setCamera({camera.x, camera.y, camera.zoom});
            view.canvas.repaint();
        });
    }
    reportFrames(state, pacer);
    state.counters["zoom"] = camera.zoom;
}
BENCHMARK(BM_ZoomedOutPanFrame)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// A source edit and the frame that shows it in every instance.
void BM_ZoomedOutSourceEditFrame(benchmark::State& state) {
    bench::application();
    auto store = instanceGrid(state);
    if (!store)
        return;
    int step = 0;
    editSource(*store, ++step); // see BM_SceneAfterSourceEdit
    ZoomedOutCanvas view(*store);
    bench::FramePacer pacer;
    pacer.idle();
    for (auto _ : state) {
        pacer.frame(state, [&] {
            editSource(*store, ++step);
            view.canvas.repaint();
        });
    }
    reportFrames(state, pacer);
    checkComponentFollows(state, *store);
}
BENCHMARK(BM_ZoomedOutSourceEditFrame)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int kLinkedNodes = 50000;

void BM_UpdateColorStyle50k(benchmark::State& state) {
    DocumentStore store;
    store.loadDocument(sourcePage(), Camera{}, Assets{});
    const std::string style = store.createColorStyle("Brand", "#0D99FF");
    OrderedMap<NodePtr> nodes = store.state().document.nodes;
    putRectangles(nodes, kLinkedNodes, "linked-", style);
    Assets assets;
    assets.colorStyles = store.state().document.colorStyles;
    store.loadDocument(std::move(nodes), Camera{}, std::move(assets));

    int step = 0;
    for (auto _ : state) {
        ColorStylePatch patch;
        patch.color = ++step % 2 ? "#14AE5C" : "#0D99FF";
        store.updateColorStyle(style, patch);
    }
    const NodePtr last =
        store.state().document.nodes.get("linked-" + std::to_string(kLinkedNodes - 1));
    if (!last || last->fill != (step % 2 ? "#14AE5C" : "#0D99FF"))
        state.SkipWithError("the linked nodes did not take the style's colour");
}
BENCHMARK(BM_UpdateColorStyle50k)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
