// SPDX-License-Identifier: MIT
// The node map and its JSON at document scale: 100,000 nodes, as large files hold. Undo keeps up to
// 100 snapshots each way, so a snapshot plus a one-node change must stay small and fast.
#include "base/ordered_map.h"
#include "editor/document/paint_order.h"
#include "editor/model/document.h"
#include "editor/model/model.h"
#include "editor/model/node_json.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <simdjson.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace quorvia {
namespace {

// The loop in makeDocument stops when the map as a whole reaches this size, so the frames and any
// nodes defaultDocument brings count towards it and the rectangles only fill up the rest.
constexpr int kNodes = 100000;
// Rectangles are dealt to these frames in turn by map index, so each frame gets about the same
// number of children.
constexpr int kFrames = 100;

// A page, 100 frames and rectangles spread over them, with realistic ids and fields.
Document makeDocument() {
    setIdSeed(1);
    Document document = defaultDocument();
    std::vector<std::string> frames;
    for (int i = 0; i < kFrames; ++i) {
        Node frame = defaultFrameForPage("page-1", makeId("frame"));
        frame.sortOrder = i;
        frames.push_back(frame.id);
        document.nodes.insertOrAssign(frames.back(),
                                      std::make_shared<const Node>(std::move(frame)));
    }
    // Here i is the map's size before the insertion, so it doubles as the new rectangle's index;
    // for example, i = 12345 gives parent frames[45], x = 345 and y = 12.
    while (document.nodes.size() < static_cast<std::size_t>(kNodes)) {
        const auto i = document.nodes.size();
        Node rect;
        rect.id = makeId("rectangle");
        rect.type = NodeType::Rectangle;
        rect.name = newNodeName("Rectangle", i);
        rect.parentId = frames[i % frames.size()];
        rect.sortOrder = static_cast<double>(i);
        rect.x = static_cast<double>(i % 1000);
        rect.y = static_cast<double>(i / 1000);
        rect.width = 40;
        rect.height = 30;
        rect.fill = "#0D99FF";
        rect.stroke = "#FFFFFF";
        rect.strokeWidth = 1;
        rect.cornerRadius = 8;
        // The id is copied out because rect is moved in the same call, and the order in which the
        // two arguments are evaluated is unspecified.
        const std::string id = rect.id;
        document.nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(rect)));
    }
    return document;
}

const Document& sharedDocument() {
    // The document is built once, on first use, and then shared by every benchmark here; each
    // caller reaches this before its timed loop, so the building time never falls inside a
    // measurement.
    static const Document document = makeDocument();
    return document;
}

// The keys come out in the map's iteration order, and the benchmarks below index into this vector
// with random numbers to pick nodes.
std::vector<std::string> keysOf(const OrderedMap<NodePtr>& nodes) {
    std::vector<std::string> keys;
    for (const auto& entry : nodes)
        keys.push_back(entry.first);
    return keys;
}

// The second field of /proc/self/statm is the resident set in pages, which is then scaled by the
// page size; the result is 0 when the file cannot be opened or parsed.
double residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Adds the bytes held in malloc's arenas to those held in mmapped blocks; memory that has been
// freed but kept by the allocator is not counted.
double heapBytesInUse() {
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The node is changed in a fresh copy under a new pointer, so the const node still shared by other
// map copies and snapshots stays as it was.
NodePtr moved(const Node& node, double dx) {
    Node copy = node;
    copy.x += dx;
    return std::make_shared<const Node>(std::move(copy));
}

void BM_BuildMap(benchmark::State& state) {
    const auto& source = sharedDocument().nodes;
    // The entries are copied out first so that the timed loop measures only insertions into an
    // empty map and not the walk over the source map.
    std::vector<std::pair<std::string, NodePtr>> entries(source.begin(), source.end());
    for (auto _ : state) {
        OrderedMap<NodePtr> map;
        for (const auto& [key, node] : entries)
            map.insertOrAssign(key, node);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(entries.size()));
}
BENCHMARK(BM_BuildMap)->Unit(benchmark::kMillisecond);

// One undo snapshot: copy the map, then change one node in the live copy.
void BM_CopyAndReplaceOne(benchmark::State& state) {
    const auto& nodes = sharedDocument().nodes;
    const auto keys = keysOf(nodes);
    std::mt19937 random(3);
    for (auto _ : state) {
        // The whole map is copied on each iteration; the fixed seed makes the sequence of replaced
        // keys the same on every run.
        auto snapshot = nodes;
        const auto& key = keys[random() % keys.size()];
        snapshot.insertOrAssign(key, moved(*snapshot.at(key), 1));
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_CopyAndReplaceOne)->Unit(benchmark::kMicrosecond);

// The same with a whole Document, as history and the store copy it.
void BM_CopyDocumentAndUpdateOneNode(benchmark::State& state) {
    const auto& document = sharedDocument();
    const auto keys = keysOf(document.nodes);
    std::mt19937 random(5);
    for (auto _ : state) {
        Document next = document;
        const auto& key = keys[random() % keys.size()];
        next.nodes.insertOrAssign(key, moved(*next.nodes.at(key), 1));
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_CopyDocumentAndUpdateOneNode)->Unit(benchmark::kMicrosecond);

// 100 undo steps, each a snapshot followed by a one-node change, all kept alive.
void BM_HundredSnapshotsMemory(benchmark::State& state) {
    const auto keys = keysOf(sharedDocument().nodes);
    std::mt19937 random(11);
    for (auto _ : state) {
        auto live = sharedDocument().nodes;
        std::vector<OrderedMap<NodePtr>> past;
        // Reserving all 100 slots up front keeps vector growth from moving the maps while memory
        // is being measured.
        past.reserve(100);
        // Hand freed memory back first, so that growth shows up as resident pages.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        // The baselines are taken after the trim, so both growth figures cover only the 100
        // snapshots and the 100 replaced nodes.
        const double rssBefore = residentBytes();
        const double heapBefore = heapBytesInUse();
        for (int step = 0; step < 100; ++step) {
            past.push_back(live);
            const auto& key = keys[random() % keys.size()];
            live.insertOrAssign(key, moved(*live.at(key), 1));
        }
        // The counters are overwritten on each iteration, and with Iterations(1) they report that
        // single run.
        state.counters["rss_growth_MB"] = (residentBytes() - rssBefore) / 1e6;
        state.counters["heap_growth_MB"] = (heapBytesInUse() - heapBefore) / 1e6;
        benchmark::DoNotOptimize(past);
    }
}
BENCHMARK(BM_HundredSnapshotsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IterateInOrder(benchmark::State& state) {
    const auto& nodes = sharedDocument().nodes;
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [key, node] : nodes)
            sum += node->x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(nodes.size()));
}
BENCHMARK(BM_IterateInOrder)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state) {
    const auto& nodes = sharedDocument().nodes;
    const auto keys = keysOf(nodes);
    std::mt19937 random(13);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nodes.find(keys[random() % keys.size()]));
    }
}
BENCHMARK(BM_Lookup);

// For scale: the same lookups in a plain hash map that shares nothing.
void BM_LookupPlainHashMap(benchmark::State& state) {
    const auto& nodes = sharedDocument().nodes;
    const auto keys = keysOf(nodes);
    // The plain map holds copies of the same pointers, so only the lookup structure differs from
    // BM_Lookup.
    const std::unordered_map<std::string, NodePtr> plain(nodes.begin(), nodes.end());
    // This uses the same seed as BM_Lookup, so both benchmarks look up the same sequence of keys.
    std::mt19937 random(13);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain.find(keys[random() % keys.size()]));
    }
}
BENCHMARK(BM_LookupPlainHashMap);

void BM_PaintOrder(benchmark::State& state) {
    const auto& document = sharedDocument();
    for (auto _ : state) {
        // All frames were made for "page-1", so this order covers every frame and rectangle in the
        // document.
        auto order = paintOrder(document, "page-1");
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_PaintOrder)->Unit(benchmark::kMillisecond);

// The node map through JSON, as saving and opening a large file do.
void BM_WriteNodeMapPretty(benchmark::State& state) {
    const auto& nodes = sharedDocument().nodes;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text =
            toJsonText(JsonLayout::Pretty, [&](auto& writer) { writeNodeMap(writer, nodes); });
        // The text is the same on each iteration, so the size from the last one serves for the
        // bytes-processed rate.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
}
BENCHMARK(BM_WriteNodeMapPretty)->Unit(benchmark::kMillisecond);

void BM_ReadNodeMap(benchmark::State& state) {
    // The text is written once, outside the loop, so only parsing and readNodeMap are timed; the
    // parser is reused so its buffers carry over between iterations.
    const auto text = toJsonText(
        JsonLayout::Pretty, [&](auto& writer) { writeNodeMap(writer, sharedDocument().nodes); });
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const auto nodes = readNodeMap(parser.parse(text).value());
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_ReadNodeMap)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvia
