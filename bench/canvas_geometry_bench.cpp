// SPDX-License-Identifier: MIT
// Canvas geometry at document scale: picking among 100,000 mixed nodes on every click, alignment
// snapping on every pointer move of a drag, and the hit test of one long curved path.
//
// The scene is the generator's document, read from QUORVIA_BENCH_DOCUMENT (default
// /tmp/g100k.quorvia), made with:
//   python3 ../shared/bench/gen_document.py --nodes 100000 --out /tmp/g100k.quorvia
#include "editor/geometry/hit_test.h"
#include "editor/geometry/picking.h"
#include "editor/geometry/snapping.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/node_json.h"
#include "editor/model/node_pool.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <simdjson.h>
#include <string>
#include <vector>

namespace quorvia {
namespace {

const char* documentPath() {
    const char* path = std::getenv("QUORVIA_BENCH_DOCUMENT");
    return path ? path : "/tmp/g100k.quorvia";
}

// The document's nodes, vectors re-fitted as loading does; empty when the file cannot be read.
const OrderedMap<NodePtr>& sceneNodes() {
    static const OrderedMap<NodePtr> nodes = [] {
        OrderedMap<NodePtr> out;
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.load(documentPath()).get(root) != simdjson::SUCCESS)
            return out;
        simdjson::dom::element map;
        if (root["nodes"].get(map) != simdjson::SUCCESS)
            return out;
        for (const auto& [id, node] : readNodeMap(map)) {
            out.insertOrAssign(
                id, node->type == NodeType::Vector ? makeNode(normalizeVectorBounds(*node)) : node);
        }
        return out;
    }();
    return nodes;
}

bool haveScene(benchmark::State& state) {
    if (sceneNodes().empty()) {
        state.SkipWithError("no scene: run gen_document.py (see the top of this file)");
        return false;
    }
    return true;
}

// A click: list the page, then pick at a point in the middle of the 4000 × 3000 area where many
// nodes overlap. Both share their work out among threads, so the clock is what counts.
void BM_FlattenAndPick(benchmark::State& state) {
    if (!haveScene(state))
        return;
    const auto& nodes = sceneNodes();
    for (auto _ : state) {
        const auto list = flattenPageNodes(nodes, "page-1");
        benchmark::DoNotOptimize(pickNodeAt(list, {2000, 1500}));
    }
    state.counters["listed"] = static_cast<double>(flattenPageNodes(nodes, "page-1").size());
}
BENCHMARK(BM_FlattenAndPick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Flatten(benchmark::State& state) {
    if (!haveScene(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(flattenPageNodes(sceneNodes(), "page-1"));
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pick(benchmark::State& state) {
    if (!haveScene(state))
        return;
    const auto list = flattenPageNodes(sceneNodes(), "page-1");
    for (auto _ : state)
        benchmark::DoNotOptimize(pickNodeAt(list, {2000, 1500}));
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first 10,000 listed nodes of the scene as candidates.
std::vector<NodePtr> tenThousandNodes() {
    auto list = flattenPageNodes(sceneNodes(), "page-1");
    list.resize(std::min<std::size_t>(list.size(), 10000));
    return list;
}

// One pointer move of a drag: the candidate lists are rebuilt from the drawable nodes, then
// scanned. The box is far from every node, so both scans run to the end: the worst case.
void BM_AlignSnapPerMove(benchmark::State& state) {
    if (!haveScene(state))
        return;
    const auto drawable = tenThousandNodes();
    const Bounds start{50000, 50000, 120, 80};
    double dx = 0;
    for (auto _ : state) {
        const auto candidates =
            snapCandidates(drawable, [](std::size_t, const Node& node) { return node.locked; });
        benchmark::DoNotOptimize(alignSnap(start, dx, 3, candidates, snapThreshold(1)));
        dx += 0.5;
    }
}
BENCHMARK(BM_AlignSnapPerMove)->Unit(benchmark::kMicrosecond);

void BM_AlignSnapScanOnly(benchmark::State& state) {
    if (!haveScene(state))
        return;
    const auto candidates = snapCandidates(tenThousandNodes(), {});
    const Bounds start{50000, 50000, 120, 80};
    for (auto _ : state)
        benchmark::DoNotOptimize(alignSnap(start, 1, 3, candidates, snapThreshold(1)));
    state.counters["values"] = static_cast<double>(candidates.xs.size() + candidates.ys.size());
}
BENCHMARK(BM_AlignSnapScanOnly)->Unit(benchmark::kMicrosecond);

// A closed wavy ring of 200 points, every one with mirrored handles: 200 cubic segments.
Node curvedVector() {
    std::vector<VectorPoint> points;
    constexpr int count = 200;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * std::numbers::pi * k / count;
        const double r = 400 + 30 * std::sin(7 * a);
        const VectorPoint p{500 + r * std::cos(a), 500 + r * std::sin(a), {}, {}};
        points.push_back(setHandles(p, {p.x - 6 * std::sin(a), p.y + 6 * std::cos(a)}));
    }
    Node vector;
    vector.id = "vector";
    vector.type = NodeType::Vector;
    vector.width = 1000;
    vector.height = 1000;
    vector.fill = "none";
    vector.stroke = "#000000";
    vector.strokeWidth = 2;
    vector.pathPoints = std::move(points);
    vector.closed = true;
    return vector;
}

// Points inside the path's control box, where no early rejection applies: the centre (inside),
// on the stroke, and just outside the ring.
void BM_HitTestCurvedVector(benchmark::State& state) {
    const Node vector = curvedVector();
    const Point probes[] = {{500, 500}, {900, 500}, {940, 520}};
    const Point probe = probes[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(hitTestNode(vector, probe));
}
BENCHMARK(BM_HitTestCurvedVector)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvia

namespace quorvia {
namespace {
// The floor under any walk of the page: reading one field of every record in map order.
void BM_TouchEveryRecord(benchmark::State& state) {
    if (!haveScene(state))
        return;
    for (auto _ : state) {
        std::size_t visible = 0;
        for (const auto& entry : sceneNodes())
            visible += entry.second->visible;
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_TouchEveryRecord)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace quorvia
