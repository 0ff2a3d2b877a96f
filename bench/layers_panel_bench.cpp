// SPDX-License-Identifier: MIT
// The Layers tab over the 100,000-node document (`gen_document.py --nodes 100000 --pages 1
// --out /tmp/layers100k.quorvia`, or the file named by QUORVIA_BENCH_LAYERS_DOCUMENT), on the
// interface thread, each timed up to the tree's repaint:
//  - BM_LayersFirstShow: the tab shown for the first time, the document already open, in a
//    window already on screen.
//  - BM_LayersAfterEdit/{rename,move,visibility}: one node's edit through the store with the
//    tab open; BM_StoreEditAlone the same edits with no panel, for the store's own share.
//  - BM_LayersSearchKeystroke: one more character typed into the search field.
#include "bench/panel_bench_support.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"
#include "editor/ui/layer_tree_view.h"
#include "editor/ui/layers_panel.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "tests/support/memory_storage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace quorvia {
namespace {

std::unique_ptr<ui::LayersPanel> shownPanel(bench::PanelEditor& editor) {
    auto panel = std::make_unique<ui::LayersPanel>(editor.context());
    panel->resize(240, 860);
    bench::showExposed(*panel);
    panel->tree()->viewport()->repaint();
    return panel;
}

// A node of the active page in the middle of the tree, scrolled into view.
std::string middleNode(ui::LayersPanel& panel) {
    const int row = panel.tree()->rowCount() / 2;
    panel.tree()->scrollToRow(row);
    return panel.tree()->idAt(row);
}

void BM_LayersFirstShow(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_LAYERS_DOCUMENT");
    if (!editor)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        // An exposed window on another tab, as the left panel is before the tab is chosen.
        QWidget window;
        window.resize(240, 860);
        auto* tabs = new QStackedWidget(&window);
        tabs->resize(window.size());
        tabs->addWidget(new QWidget(tabs));
        auto* panel = new ui::LayersPanel(editor->context(), tabs);
        tabs->addWidget(panel);
        bench::showExposed(window);
        state.ResumeTiming();
        tabs->setCurrentWidget(panel);
        panel->tree()->viewport()->repaint();
        state.PauseTiming();
        state.counters["rows"] = panel->tree()->rowCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayersFirstShow)->Unit(benchmark::kMillisecond)->Iterations(10);

enum class Edit { Rename, Move, Visibility };

void edit(DocumentStore& document, const std::string& id, Edit kind, int step) {
    switch (kind) {
    case Edit::Rename:
        document.renameNode(id, step % 2 ? "Renamed" : "Renamed again");
        break;
    case Edit::Move: {
        NodePatch patch;
        patch.x.set(step % 2 ? 10.0 : 20.0);
        document.updateNodeWithHistory(id, patch);
        break;
    }
    case Edit::Visibility:
        document.toggleVisibility(id);
        break;
    }
}

void BM_LayersAfterEdit(benchmark::State& state, Edit kind) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_LAYERS_DOCUMENT");
    if (!editor)
        return;
    auto panel = shownPanel(*editor);
    const std::string id = middleNode(*panel);
    int step = 0;
    for (auto _ : state) {
        edit(editor->document, id, kind, ++step);
        panel->tree()->viewport()->repaint();
    }
}
BENCHMARK_CAPTURE(BM_LayersAfterEdit, rename, Edit::Rename)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayersAfterEdit, move, Edit::Move)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayersAfterEdit, visibility, Edit::Visibility)->Unit(benchmark::kMillisecond);

void BM_StoreEditAlone(benchmark::State& state, Edit kind) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_LAYERS_DOCUMENT");
    if (!editor)
        return;
    std::string id;
    {
        auto panel = shownPanel(*editor);
        id = middleNode(*panel);
    }
    int step = 0;
    for (auto _ : state)
        edit(editor->document, id, kind, ++step);
}
BENCHMARK_CAPTURE(BM_StoreEditAlone, rename, Edit::Rename)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreEditAlone, move, Edit::Move)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreEditAlone, visibility, Edit::Visibility)->Unit(benchmark::kMillisecond);

void BM_LayersSearchKeystroke(benchmark::State& state) {
    auto editor = bench::openPanelEditor(state, "QUORVIA_BENCH_LAYERS_DOCUMENT");
    if (!editor)
        return;
    auto panel = shownPanel(*editor);
    const QString typed[] = {QStringLiteral("rec"), QStringLiteral("rect")};
    int step = 0;
    for (auto _ : state) {
        panel->searchField()->setText(typed[++step % 2]);
        panel->tree()->viewport()->repaint();
    }
    state.counters["rows"] = panel->tree()->rowCount();
}
BENCHMARK(BM_LayersSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
