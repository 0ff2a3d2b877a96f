// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>

namespace quorvia {

// What a JPEG's frame header says, read without decoding anything.
struct JpegFrame {
    int width = 0;
    int height = 0;
    // Progressive pictures arrive in several scans over the whole picture, so the decoder keeps
    // every block's coefficients until the last one, whatever size it draws at.
    bool progressive = false;
    // The bytes those coefficients take: 64 two-byte values per 8 × 8 block of each component.
    long long coefficientBytes = 0;
};

// The first frame header of a JPEG; none when the bytes are not a JPEG, or its markers run out
// or go wrong before one.
std::optional<JpegFrame> readJpegFrame(std::span<const unsigned char> bytes);

} // namespace quorvia
