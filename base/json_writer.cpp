// SPDX-License-Identifier: MIT
#include "base/json_writer.h"

#include "base/memory_tuning.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

namespace quorvia {
namespace {

// Below this a buffer stays on the C heap: clipboard texts, recent files, small documents.
constexpr std::size_t MappedFrom = 4 * HugePageBytes;

} // namespace

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, false)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

TextBuffer::~TextBuffer() {
    release();
}

void TextBuffer::release() {
    if (mapped_) {
        unmapMemory(data_, capacity_);
        return;
    }
    std::free(data_);
}

void TextBuffer::reserve(std::size_t bytes) {
    if (bytes > capacity_)
        grow(bytes - size_);
}

void TextBuffer::grow(std::size_t bytes) {
    const std::size_t needed = size_ + bytes;
    std::size_t capacity = std::max({needed, capacity_ * 2, std::size_t{256}});
    if (capacity >= MappedFrom) {
        capacity = roundUp(capacity, HugePageBytes);
        if (auto* mapped = static_cast<char*>(mapHugePageAligned(capacity))) {
            if (size_ > 0)
                std::memcpy(mapped, data_, size_);
            release();
            data_ = mapped;
            capacity_ = capacity;
            mapped_ = true;
            return;
        }
    }
    char* grown = nullptr;
    if (mapped_) {
        grown = static_cast<char*>(std::malloc(capacity));
        if (grown && size_ > 0)
            std::memcpy(grown, data_, size_);
        if (grown)
            release();
    } else {
        grown = static_cast<char*>(std::realloc(data_, capacity));
    }
    if (!grown)
        throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
    mapped_ = false;
}

namespace {

// What a byte becomes inside a JSON string: 0 for itself, else the letter after the backslash
// ('u' for the \u00XX form).
constexpr auto EscapeTable = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// The length of the run at the start of [text, end) that needs no escape. Eight bytes at a
// time: image data URLs make up most of a document's bytes and have no escapes at all.
std::size_t plainRun(const char* text, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const char* p = text;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // A byte is flagged when it is below 0x20, a quote or a backslash; bytes of 0x80 and up
        // (UTF-8) are never flagged.
        const std::uint64_t control = (word - ones * 0x20) & ~word;
        const std::uint64_t quote = ((word ^ (ones * '"')) - ones) & ~(word ^ (ones * '"'));
        const std::uint64_t slash = ((word ^ (ones * '\\')) - ones) & ~(word ^ (ones * '\\'));
        if (((control | quote | slash) & highs) != 0)
            break;
        p += 8;
    }
    while (p != end && EscapeTable[static_cast<unsigned char>(*p)] == 0)
        ++p;
    return static_cast<std::size_t>(p - text);
}

} // namespace

void appendJsonString(TextBuffer& out, const char* text, std::size_t length) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const char* end = text + length;
    out.put('"');
    while (text != end) {
        const std::size_t run = plainRun(text, end);
        out.append(text, run);
        text += run;
        if (text == end)
            break;
        const auto c = static_cast<unsigned char>(*text++);
        const char escape = EscapeTable[c];
        char* at = out.room(6);
        at[0] = '\\';
        at[1] = escape;
        if (escape == 'u') {
            at[2] = '0';
            at[3] = '0';
            at[4] = hex[c >> 4];
            at[5] = hex[c & 0xF];
            out.advance(6);
        } else {
            out.advance(2);
        }
    }
    out.put('"');
}

} // namespace quorvia
