// SPDX-License-Identifier: MIT
#pragma once

#include "base/number_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// A growable run of bytes, the output of the JSON writers. Past a few megabytes the bytes live
// in a mapping of their own advised for huge pages: a document's text is tens of megabytes,
// and touching it page by page costs more here than writing it.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    // Makes room for `bytes` in all without moving the contents again until then.
    void reserve(std::size_t bytes);

    // Where the next `bytes` go; write them and then `advance` by as many as were written.
    char* room(std::size_t bytes) {
        if (capacity_ - size_ < bytes)
            grow(bytes);
        return data_ + size_;
    }
    void advance(std::size_t bytes) { size_ += bytes; }

    void put(char c) {
        *room(1) = c;
        ++size_;
    }
    void append(const char* text, std::size_t length) {
        if (length == 0)
            return;
        std::memcpy(room(length), text, length);
        size_ += length;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

private:
    void grow(std::size_t bytes);
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// Writes `text` as a JSON string: quotes, backslashes and control characters escaped (short
// forms for \b \t \n \f \r, \u00XX in capitals otherwise), every other byte as it is.
void appendJsonString(TextBuffer& out, const char* text, std::size_t length);

enum class JsonLayout : std::uint8_t { Compact, Pretty };

// A streaming JSON writer into a TextBuffer, with the call shape of a RapidJSON writer (so a
// RapidJSON reader can drive it). Compact output has no white space; pretty output puts each
// member and element on its own line indented by two spaces per level, ": " after a key, and
// empty objects and arrays as "{}" and "[]".
template <JsonLayout Layout> class JsonWriter {
public:
    explicit JsonWriter(TextBuffer& out) : out_(&out) { levels_.reserve(16); }

    // A writer that continues inside `openObjects` objects, at the start of the innermost: it
    // writes a run of members apart, to be joined after the members before them (a comma goes
    // between two runs that are not empty; see countValues).
    JsonWriter(TextBuffer& out, int openObjects) : JsonWriter(out) {
        levels_.assign(static_cast<std::size_t>(openObjects), Level{});
    }

    // Writes from now on into `out`.
    void setOutput(TextBuffer& out) { out_ = &out; }

    bool Null() {
        prefix();
        out_->append("null", 4);
        return true;
    }
    bool Bool(bool flag) {
        prefix();
        if (flag) {
            out_->append("true", 4);
        } else {
            out_->append("false", 5);
        }
        return true;
    }
    // `type` is RapidJSON's and tells nothing here: the text is written as it is.
    template <class Type> bool RawValue(const char* json, std::size_t length, Type) {
        prefix();
        out_->append(json, length);
        return true;
    }
    bool Number(double value) {
        prefix();
        char* at = out_->room(MaxNumberLength);
        out_->advance(static_cast<std::size_t>(writeNumberText(at, value) - at));
        return true;
    }
    bool String(const char* text, unsigned length, bool = false) {
        prefix();
        appendJsonString(*out_, text, length);
        return true;
    }
    bool Key(const char* text, unsigned length, bool = false) { return String(text, length); }
    bool Key(std::string_view key) { return String(key.data(), static_cast<unsigned>(key.size())); }

    bool StartObject() { return start('{', false); }
    bool EndObject(unsigned = 0) { return end('}'); }
    bool StartArray() { return start('[', true); }
    bool EndArray(unsigned = 0) { return end(']'); }

    // Values written so far inside the innermost open object or array (keys count as values).
    std::size_t valueCount() const { return levels_.empty() ? 0 : levels_.back().count; }

    // Counts `values` written into the innermost open object or array by another writer, as if
    // this one had written them.
    void countValues(std::size_t values) { levels_.back().count += values; }

private:
    struct Level {
        std::size_t count = 0;
        bool inArray = false;
    };

    void newline() {
        // A line break and the indent of the current depth, copied in one fixed-size move
        // (more than needed, then only the needed part kept) for the usual shallow depths.
        static constexpr std::string_view spaces =
            "\n                                                               ";
        static_assert(spaces.size() == 64);
        const std::size_t length = levels_.size() * 2 + 1;
        if (length <= spaces.size()) {
            std::memcpy(out_->room(spaces.size()), spaces.data(), spaces.size());
            out_->advance(length);
            return;
        }
        out_->put('\n');
        for (std::size_t indent = length - 1; indent > 0; --indent)
            out_->put(' ');
    }

    void prefix() {
        if (levels_.empty())
            return;
        Level& level = levels_.back();
        if constexpr (Layout == JsonLayout::Pretty) {
            if (level.inArray) {
                if (level.count > 0)
                    out_->put(',');
                newline();
            } else if (level.count % 2 == 1) {
                out_->append(": ", 2);
            } else {
                if (level.count > 0)
                    out_->put(',');
                newline();
            }
        } else if (level.count > 0) {
            out_->put(level.inArray || level.count % 2 == 0 ? ',' : ':');
        }
        ++level.count;
    }

    bool start(char bracket, bool inArray) {
        prefix();
        out_->put(bracket);
        levels_.push_back(Level{0, inArray});
        return true;
    }

    bool end(char bracket) {
        const bool empty = levels_.back().count == 0;
        levels_.pop_back();
        if constexpr (Layout == JsonLayout::Pretty) {
            if (!empty)
                newline();
        }
        out_->put(bracket);
        return true;
    }

    TextBuffer* out_;
    std::vector<Level> levels_;
};

} // namespace quorvia
