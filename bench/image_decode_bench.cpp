// SPDX-License-Identifier: MIT
// Decoding pictures beyond the whole-decode limits: a 12,000 × 9,000 (108 Mpx) PNG, baseline JPEG
// and progressive JPEG, made at start in a temporary folder. Besides the time, each benchmark
// decodes once more in a child process and reports its peak resident memory (peak_rss_mb, which
// includes the encoded source and what the process held before) and how far the decode took it
// above where it started (decode_rss_mb).
#include "editor/render/image_cache.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvia {
namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

// Smooth gradients with a fine grid over them, so neither format compresses it to nothing.
QImage makePicture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int grid = (x % 64 == 0 || y % 64 == 0) ? 80 : 0;
            line[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x + y) % 256 / 2 + grid);
        }
    }
    return image;
}

struct Sources {
    std::string png;
    std::string jpeg;
    std::string progressiveJpeg;
};

std::string dataUrlOf(const QString& path, const char* mime) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return std::string("data:") + mime + ";base64," + file.readAll().toBase64().toStdString();
}

// The pictures are made in a child process, so their full-size pixels never count towards this
// process's peak memory.
const Sources& sources() {
    static const Sources made = [] {
        QTemporaryDir dir;
        const QString png = dir.filePath("big.png");
        const QString jpeg = dir.filePath("big.jpg");
        const QString progressive = dir.filePath("progressive.jpg");
        const pid_t child = fork();
        if (child == 0) {
            const QImage picture = makePicture();
            QImageWriter pngWriter(png, "png");
            pngWriter.setQuality(80); // fast deflate
            QImageWriter jpegWriter(jpeg, "jpeg");
            jpegWriter.setQuality(85);
            QImageWriter progressiveWriter(progressive, "jpeg");
            progressiveWriter.setQuality(85);
            progressiveWriter.setProgressiveScanWrite(true);
            _exit(pngWriter.write(picture) && jpegWriter.write(picture) &&
                          progressiveWriter.write(picture)
                      ? 0
                      : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return Sources{dataUrlOf(png, "image/png"), dataUrlOf(jpeg, "image/jpeg"),
                       dataUrlOf(progressive, "image/jpeg")};
    }();
    return made;
}

// A line of /proc/self/status, in kB ("VmRSS", "VmHWM"); 0 when unknown.
long statusKb(const char* field) {
    long value = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                value = std::strtol(line + length + 1, nullptr, 10);
        std::fclose(status);
    }
    return value;
}

// One decode in a child process that first hands freed memory back and resets its peak, so the
// figures are the decode's alone.
void reportPeakMemory(benchmark::State& state, const std::string& src) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear); // resets the peak to the present
            std::fclose(clear);
        }
        const long start = statusKb("VmRSS");
        const bool decoded = decodeImageSource(src).has_value();
        const long result[2] = {start, statusKb("VmHWM")};
        _exit(write(pipeEnds[1], result, sizeof result) == sizeof result && decoded ? 0 : 1);
    }
    close(pipeEnds[1]);
    long result[2] = {0, 0};
    const bool read = ::read(pipeEnds[0], result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read)
        return;
    state.counters["peak_rss_mb"] = double(result[1]) / 1024;
    state.counters["decode_rss_mb"] = double(result[1] - result[0]) / 1024;
}

void decode(benchmark::State& state, const std::string& src) {
    if (src.empty()) {
        state.SkipWithError("the picture could not be made");
        return;
    }
    for (auto _ : state) {
        auto image = decodeImageSource(src);
        if (!image) {
            state.SkipWithError(image.error().c_str());
            return;
        }
        state.counters["width"] = image->width();
        state.counters["height"] = image->height();
        benchmark::DoNotOptimize(image->constBits());
    }
    reportPeakMemory(state, src);
}

void BM_DecodeBigPng(benchmark::State& state) {
    decode(state, sources().png);
}
BENCHMARK(BM_DecodeBigPng)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeBigJpeg(benchmark::State& state) {
    decode(state, sources().jpeg);
}
BENCHMARK(BM_DecodeBigJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeBigProgressiveJpeg(benchmark::State& state) {
    decode(state, sources().progressiveJpeg);
}
BENCHMARK(BM_DecodeBigProgressiveJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quorvia
