// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// Text followed by at least `Padding` readable zero bytes, as the JSON parser reads past the
// end in whole blocks. The text lives in private memory advised as huge pages: a large document
// then costs a few dozen page faults instead of one per 4 KB. Files are read, not mapped, so a
// file shortened by another program meanwhile cannot fault the reader. Move-only; an empty text
// holds no memory but still reads as padded.
class PaddedText {
public:
    static constexpr std::size_t Padding = 64;

    PaddedText() = default;
    PaddedText(PaddedText&& other) noexcept;
    PaddedText& operator=(PaddedText&& other) noexcept;
    PaddedText(const PaddedText&) = delete;
    PaddedText& operator=(const PaddedText&) = delete;
    ~PaddedText();

    // A padded copy of `text`. Throws std::bad_alloc when no memory can be had.
    static PaddedText copyOf(std::string_view text);
    // The whole file, or the system's reason why it cannot be opened or read.
    static std::expected<PaddedText, std::string> readFile(const std::string& path);

    std::string_view view() const;
    // The `Padding` bytes after the text.
    std::string_view padding() const;

private:
    // Room for `size` bytes and the padding, zeroed.
    static PaddedText withRoomFor(std::size_t size);
    void release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    void* region_ = nullptr; // what was mapped: data_ lies inside it
    std::size_t regionBytes_ = 0;
};

} // namespace quorvia
