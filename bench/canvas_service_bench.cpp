// SPDX-License-Identifier: MIT
// The native canvas service over 100,000 nodes: reading and swapping in a synced payload (about
// 25 MB of JSON), and answering a hit test with the spatial index built for the test or kept
// from the sync. Run in a Release build:
//   build/bench/quorvia_bench_canvas_service --benchmark_min_time=1
#include "host/canvas/canvas_commands.h"
#include "host/canvas/canvas_state.h"
#include "host/canvas/scene_decode.h"
#include "host/canvas/scene_index.h"
#include "host/channel/command_channel.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <string>

namespace quorvia::host {
namespace {

constexpr int NodeCount = 100'000;

// Frames of 40 × 40 cells, each cell holding one shape of the five kinds in turn, laid out on a
// grid so that a point sees a frame and a shape or two, as on a real page.
std::string payloadJson() {
    std::string nodes;
    nodes.reserve(NodeCount * 260);
    const auto number = [](double v) { return std::to_string(v); };
    for (int i = 0; i < NodeCount; ++i) {
        const double x = (i % 400) * 50.0;
        const double y = (i / 400) * 50.0;
        const std::string common = R"("id":"node-)" + std::to_string(i) +
                                   R"(","visible":true,"locked":false,"sort_order":)" +
                                   std::to_string(i) + R"(,"x":)" + number(x) + R"(,"y":)" +
                                   number(y);
        const std::string box = R"(,"width":40.5,"height":30.25,"rotation":0,"opacity":1)";
        if (!nodes.empty())
            nodes += ',';
        switch (i % 5) {
        case 0:
            nodes +=
                R"({"type":"frame",)" + common + box + R"(,"name":"Frame )" + std::to_string(i) +
                R"(","fill":"#ffffff","fill_gradient":{"start":"#ff0000","end":"#0000ff","angle":45}})";
            break;
        case 1:
            nodes +=
                R"({"type":"rectangle",)" + common + box +
                R"(,"fill":"#3b82f6","fill_gradient":null,"stroke":"#1e293b","stroke_width":1,"corner_radius":4})";
            break;
        case 2:
            nodes += R"({"type":"ellipse",)" + common + box +
                     R"(,"fill":"#22c55e","stroke":"#14532d","stroke_width":2})";
            break;
        case 3:
            nodes += R"({"type":"line",)" + common + R"(,"x2":)" + number(x + 40) + R"(,"y2":)" +
                     number(y + 30) +
                     R"(,"rotation":0,"opacity":1,"stroke":"#000000","stroke_width":2})";
            break;
        default:
            nodes += R"({"type":"text",)" + common + box + R"(,"fill":"#111827","text":"Label"})";
            break;
        }
    }
    return R"({"nodes":[)" + nodes +
           R"(],"camera":{"x":0,"y":0,"zoom":1},"viewport":{"x":0,"y":0,"width":1440,"height":900},)"
           R"("selectedIds":["node-1"],"draft":null,"marquee":null,"snapGuides":[],)"
           R"("showPixelGrid":false,"showHandles":true,"handles":null,"selectionBounds":null,)"
           R"("windowWidth":1440,"windowHeight":900})";
}

const std::string& payload() {
    static const std::string json = payloadJson();
    return json;
}

CanvasSyncPayload decoded() {
    auto scene = decodeCanvasSyncPayload(payload());
    if (!scene)
        std::abort();
    return std::move(*scene);
}

// A point over the frame of cell 50,200, in the middle of the page.
constexpr double HitX = 200 * 50.0 + 20;
constexpr double HitY = 125 * 50.0 + 15;
constexpr auto HitId = "node-50200";

void BM_Decode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeCanvasSyncPayload(payload()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload().size()));
    state.counters["MB"] = static_cast<double>(payload().size()) / 1e6;
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// What canvas_sync does after the channel: read, build the index, swap in, free the old mirror.
void BM_SyncFromJson(benchmark::State& state) {
    CanvasState canvas;
    for (auto _ : state) {
        auto scene = decodeCanvasSyncPayload(payload());
        canvas.sync(std::move(*scene));
    }
}
BENCHMARK(BM_SyncFromJson)->Unit(benchmark::kMillisecond);

// The channel's coroutines need an application object.
void ensureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// The whole command as a caller in the process makes it: the payload arrives as a JSON value
// in the channel's arguments.
void BM_SyncThroughChannel(benchmark::State& state) {
    ensureApplication();
    CommandChannel channel(QStringLiteral("main"), mainWindowGrants());
    registerCanvasCommands(channel, std::make_shared<CanvasState>());
    const QJsonObject args{
        {QStringLiteral("payload"),
         QJsonDocument::fromJson(QByteArray::fromStdString(payload())).object()}};
    for (auto _ : state) {
        const CommandResult result =
            QCoro::waitFor(channel.invoke(QStringLiteral("canvas_sync"), args));
        if (!result)
            state.SkipWithError(result.error().toStdString().c_str());
    }
}
BENCHMARK(BM_SyncThroughChannel)->Unit(benchmark::kMillisecond);

// The same with the arguments handed over as the JSON text a caller holds (quorvia-cli call).
void BM_SyncThroughChannelAsText(benchmark::State& state) {
    ensureApplication();
    CommandChannel channel(QStringLiteral("main"), mainWindowGrants());
    registerCanvasCommands(channel, std::make_shared<CanvasState>());
    const QByteArray text = QByteArray::fromStdString("{\"payload\":" + payload() + "}");
    for (auto _ : state) {
        const CommandResult result =
            QCoro::waitFor(channel.invoke(QStringLiteral("canvas_sync"), {}, text));
        if (!result)
            state.SkipWithError(result.error().toStdString().c_str());
    }
}
BENCHMARK(BM_SyncThroughChannelAsText)->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State& state) {
    const CanvasSyncPayload scene = decoded();
    for (auto _ : state)
        benchmark::DoNotOptimize(SceneIndex(scene.nodes));
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// The index built from the mirror for each test and thrown away after it.
void BM_HitTestRebuildingTheIndex(benchmark::State& state) {
    const CanvasSyncPayload scene = decoded();
    for (auto _ : state) {
        const SceneIndex index(scene.nodes);
        const auto hit = hitTest(scene, index, HitX, HitY);
        if (hit != HitId)
            state.SkipWithError("wrong answer");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestRebuildingTheIndex)->Unit(benchmark::kMillisecond);

// The index kept from the sync, as canvas_hit_test answers.
void BM_HitTestKeptIndex(benchmark::State& state) {
    CanvasState canvas;
    canvas.sync(decoded());
    for (auto _ : state) {
        const auto hit = canvas.hitTest(HitX, HitY);
        if (hit != HitId)
            state.SkipWithError("wrong answer");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestKeptIndex)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvia::host
