// SPDX-License-Identifier: MIT
// The interface thread while a large picture is imported, in the real editor window offscreen,
// with the real file services and a dialog that answers at once:
//  - BM_ImportLargePicture: File → "Import Image…" of a 6000 × 4000 PNG of noise (written once
//    to /tmp/quorvia-bench-6000x4000.png, or the file named by QUORVIA_BENCH_PICTURE), from the
//    command to the end of the first frame that shows the picture. longest_gap_ms is the longest
//    wait between two turns of the event loop meanwhile and longest_gap_cpu_ms the interface
//    thread's own processor time in it; idle_gap_ms is the longest wait over as long a time
//    with nothing to do (what the rest of the machine costs); file_mb is the PNG's size. Each
//    iteration opens a new window, so the picture is never in its image cache beforehand.
#include "bench/editor_bench_support.h"
#include "editor/document/document_store.h"
#include "editor/geometry/camera.h"
#include "editor/render/image_cache.h"
#include "editor/render/tile_renderer.h"
#include "editor/ui/command_catalogue.h"
#include "editor/ui/command_dispatcher.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>

namespace quorvia {
namespace {

using bench::BenchEditor;
using bench::GapMeter;
using bench::settle;
using bench::turnUntil;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Red noise: three bits of each channel random, so the file is about as large as a photograph
// of this size and the picture is easy to tell from the canvas.
QString benchPicture() {
    const QByteArray named = qgetenv("QUORVIA_BENCH_PICTURE");
    const QString path = named.isEmpty() ? QStringLiteral("/tmp/quorvia-bench-6000x4000.png")
                                         : QString::fromLocal8Bit(named);
    if (QFileInfo::exists(path))
        return path;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t bits = random();
            line[x] = qRgb(200 + (bits & 7), 40 + ((bits >> 3) & 7), 40 + ((bits >> 6) & 7));
        }
    }
    QImageWriter writer(path, "png");
    return writer.write(image) ? path : QString();
}

// The one image node of the document, if any.
NodePtr onlyImage(const DocumentStore& document) {
    for (const auto& [id, node] : document.state().document.nodes)
        if (node->type == NodeType::Image)
            return node;
    return nullptr;
}

// Notes the end of the first frame of the canvas that draws the picture: one painted once the
// node is there and its picture decoded, whose node layer was not stood in for by tiles of
// another zoom, tiles drawn before the picture was ready or a picture drawn before.
class PictureFrame : public QObject {
public:
    PictureFrame(CanvasView& canvas, const ui::EditorContext& context)
        : canvas_(canvas), context_(context) {
        canvas_.installEventFilter(this);
    }
    ~PictureFrame() override { canvas_.removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !shown && ready())
            // Runs once this paint has finished and the loop turns again.
            QTimer::singleShot(0, this, [this] {
                const auto& frame = canvas_.tiles().lastFrame();
                shown = !frame.tiled ||
                        (!frame.preview && !frame.directAgain && frame.tilesOutdated == 0);
            });
        return QObject::eventFilter(watched, event);
    }

private:
    bool ready() const {
        const NodePtr image = onlyImage(context_.document);
        return image && image->src &&
               context_.images.status(*image->src) == ImageCache::Status::Loaded;
    }

    CanvasView& canvas_;
    const ui::EditorContext& context_;
};

// Whether the canvas shows the picture's red at the node's centre.
bool showsPicture(CanvasView& canvas, const DocumentStore& document) {
    const NodePtr image = onlyImage(document);
    if (!image)
        return false;
    const Point centre = worldToScreen(
        {image->x + image->width.value_or(0) / 2, image->y + image->height.value_or(0) / 2},
        document.state().document.camera);
    // Averaged over a few pixels: the canvas's grid lines darken single ones over the picture.
    const QImage shown = canvas.grab().toImage();
    int red = 0, green = 0, blue = 0, count = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor colour =
                shown.pixelColor(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
            red += colour.red();
            green += colour.green();
            blue += colour.blue();
            ++count;
        }
    return red >= 180 * count && green <= 60 * count && blue <= 60 * count;
}

void BM_ImportLargePicture(benchmark::State& state) {
    bench::application();
    const QString picture = benchPicture();
    if (picture.isEmpty()) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    double longestGapMs = 0;
    double longestGapCpuMs = 0;
    double importMs = 0;
    for (auto _ : state) {
        BenchEditor editor;
        if (!editor.ready()) {
            state.SkipWithError("the editor screen did not open");
            return;
        }
        const ui::EditorContext context = editor.context();
        editor.dialogs.openPath = picture;
        CanvasView& canvas = *editor.canvas();
        auto* commands = canvas.parentWidget()->findChild<ui::CommandDispatcher*>();
        canvas.repaint();
        settle();
        PictureFrame frame(canvas, context);

        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        gaps.start();
        commands->run({.command = ui::CommandId::ImportImage});
        const bool shown = turnUntil([&] { return frame.shown; }, 60000);
        const double gapMs = gaps.stop();
        const double elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError("no frame showed the picture");
            return;
        }
        if (!showsPicture(canvas, context.document)) {
            state.SkipWithError("the frame taken for the picture's does not show it");
            return;
        }
        if (gapMs > longestGapMs) {
            longestGapMs = gapMs;
            longestGapCpuMs = gaps.longestGapCpuMs();
        }
        importMs += elapsedMs;
        state.SetIterationTime(elapsedMs / 1e3);
    }
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["longest_gap_cpu_ms"] = longestGapCpuMs;
    state.counters["idle_gap_ms"] =
        bench::idleGapMs(importMs / static_cast<double>(state.iterations()), 3);
    state.counters["file_mb"] = static_cast<double>(QFileInfo(picture).size()) / 1e6;
}
BENCHMARK(BM_ImportLargePicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quorvia
