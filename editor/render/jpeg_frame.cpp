// SPDX-License-Identifier: MIT
#include "editor/render/jpeg_frame.h"

#include <algorithm>
#include <cstddef>

namespace quorvia {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

// SOF0 to SOF15 but for the three codes in that range that mean something else.
bool isFrameHeader(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(unsigned char marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Markers without a length: the image start, the restart markers and TEM.
bool standsAlone(unsigned char marker) {
    return marker == kStartOfImage || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Rounds a sample count up to whole 8-sample blocks; for example, 17 samples make (17 + 7) / 8 = 3
// blocks.
long long blocks(long long samples) {
    return (samples + 7) / 8;
}

// `body` is the segment after its length field. This code skips byte 0. It reads two big-endian
// bytes of height, two of width and a component count, then three bytes per component. The middle
// byte of each triple holds the horizontal sampling factor in its high nibble and the vertical one
// in its low nibble.
std::optional<JpegFrame> readFrame(std::span<const unsigned char> body, unsigned char marker) {
    if (body.size() < 6)
        return std::nullopt;
    JpegFrame frame;
    frame.height = body[1] << 8 | body[2];
    frame.width = body[3] << 8 | body[4];
    frame.progressive = isProgressive(marker);
    const std::size_t components = body[5];
    if (components == 0 || body.size() < 6 + 3 * components || frame.width == 0 ||
        frame.height == 0)
        return std::nullopt;
    int hMax = 1;
    int vMax = 1;
    for (std::size_t i = 0; i < components; ++i) {
        const int h = body[6 + 3 * i + 1] >> 4;
        const int v = body[6 + 3 * i + 1] & 0x0F;
        if (h == 0 || v == 0)
            return std::nullopt;
        hMax = std::max(hMax, h);
        vMax = std::max(vMax, v);
    }
    // Each component's size is its share of the picture by sampling factor against the largest,
    // rounded up, then rounded up to whole blocks. Width 100 with h = 1 and hMax = 2 gives (100 +
    // 1) / 2 = 50 samples, so 7 blocks across.
    for (std::size_t i = 0; i < components; ++i) {
        const int h = body[6 + 3 * i + 1] >> 4;
        const int v = body[6 + 3 * i + 1] & 0x0F;
        const long long across =
            blocks((static_cast<long long>(frame.width) * h + hMax - 1) / hMax);
        const long long down = blocks((static_cast<long long>(frame.height) * v + vMax - 1) / vMax);
        frame.coefficientBytes += across * down * 64 * 2;
    }
    return frame;
}

} // namespace

// Walks marker segments from the start-of-image pair, stepping over each by its length, and stops
// at the first frame header found.
std::optional<JpegFrame> readJpegFrame(std::span<const unsigned char> bytes) {
    if (bytes.size() < 4 || bytes[0] != kMarker || bytes[1] != kStartOfImage)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 2 <= bytes.size()) {
        if (bytes[at] != kMarker)
            return std::nullopt;
        const unsigned char marker = bytes[at + 1];
        // Steps one byte only, so the next 0xFF is read again as the start of the marker pair.
        if (marker == kMarker) { // fill byte before a marker
            ++at;
            continue;
        }
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        // A marker with a length needs two more bytes; a segment cut off before them ends the
        // search.
        if (marker == kEndOfImage || marker == kStartOfScan || at + 4 > bytes.size())
            return std::nullopt; // no frame before the image data
        // The big-endian length counts its own two bytes but not the marker. A length of 2 is an
        // empty segment, and the next marker starts at at + 2 + length.
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        if (isFrameHeader(marker))
            return readFrame(bytes.subspan(at + 4, length - 2), marker);
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace quorvia
