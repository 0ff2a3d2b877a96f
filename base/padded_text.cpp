// SPDX-License-Identifier: MIT
#include "base/padded_text.h"

#include "base/memory_tuning.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quorvia {
namespace {

// The page size is asked of the system once; later calls reuse the function-local static, which
// the language initializes only once, even across threads.
std::size_t pageBytes() {
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

// What an empty text reads: nothing, then zeros.
constexpr char EmptyPadded[PaddedText::Padding] = {};

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

} // namespace

// The source is left with no data, no size and no region, so its destructor unmaps nothing and it
// reads as the empty padded text.
PaddedText::PaddedText(PaddedText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      region_(std::exchange(other.region_, nullptr)),
      regionBytes_(std::exchange(other.regionBytes_, 0)) {}

// Without the self check, release would unmap this object's own region before its fields are taken
// back, leaving it empty.
PaddedText& PaddedText::operator=(PaddedText&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        region_ = std::exchange(other.region_, nullptr);
        regionBytes_ = std::exchange(other.regionBytes_, 0);
    }
    return *this;
}

PaddedText::~PaddedText() {
    release();
}

// Only a text that mapped memory unmaps it. Resetting every field leaves the object as the empty
// text, which still reads as padded.
void PaddedText::release() noexcept {
    if (region_)
        unmapMemory(region_, regionBytes_);
    data_ = nullptr;
    size_ = 0;
    region_ = nullptr;
    regionBytes_ = 0;
}

// An empty text points into EmptyPadded, so data() is never null and the bytes after it are still
// zeros.
std::string_view PaddedText::view() const {
    return data_ ? std::string_view(data_, size_) : std::string_view(EmptyPadded, 0);
}

// The padding starts right after the text. For the empty text it is the whole static zero array,
// exactly Padding bytes long.
std::string_view PaddedText::padding() const {
    return {data_ ? data_ + size_ : EmptyPadded, Padding};
}

// A size of zero maps nothing and returns the empty text. Otherwise the mapping covers the text
// plus Padding, rounded up to the page size.
PaddedText PaddedText::withRoomFor(std::size_t size) {
    PaddedText text;
    if (size == 0)
        return text;
    // Fresh anonymous memory reads as zeros, so the padding needs no writing.
    const std::size_t page = pageBytes();
    const std::size_t bytes = roundUp(size + Padding, page);
    void* region = mapHugePageAligned(bytes);
    // A null region from the mapping call is reported as std::bad_alloc, as copyOf promises.
    if (!region)
        throw std::bad_alloc();
    text.region_ = region;
    text.regionBytes_ = bytes;
    text.data_ = static_cast<char*>(region);
    // size_ is the requested room. readFile later lowers it to the count of bytes actually read.
    text.size_ = size;
    return text;
}

// An empty source gives the empty text, whose data_ is null, so the copy is skipped.
PaddedText PaddedText::copyOf(std::string_view source) {
    PaddedText text = withRoomFor(source.size());
    if (!source.empty())
        std::memcpy(text.data_, source.data(), source.size());
    return text;
}

std::expected<PaddedText, std::string> PaddedText::readFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(systemReason(errno));
    // Closer closes the descriptor on every return, including error returns and a bad_alloc thrown
    // by withRoomFor.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    struct stat status {};
    if (fstat(fd, &status) != 0)
        return std::unexpected(systemReason(errno));
    // A directory can be opened read-only without error, so it is refused here with EISDIR's
    // message.
    if (S_ISDIR(status.st_mode))
        return std::unexpected(systemReason(EISDIR));

    // The size is only a hint: the file may change while it is read, and some files (pipes,
    // /proc) report none. Reading goes on until the end, growing the room as needed.
    std::size_t capacity = std::max<std::size_t>(static_cast<std::size_t>(status.st_size), 1);
    // The capacity is at least 1, so a file reporting size 0, such as a pipe, still gets room for
    // its first read.
    PaddedText text = withRoomFor(capacity);
    std::size_t filled = 0;
    for (;;) {
        // A full region is replaced by one twice as large, copying only the filled bytes. A pipe
        // starting at 1 byte grows to 2, 4, 8 and so on.
        if (filled == capacity) {
            PaddedText bigger = withRoomFor(2 * capacity);
            std::memcpy(bigger.data_, text.data_, filled);
            text = std::move(bigger);
            capacity *= 2;
        }
        // Each read asks only for the remaining room, so the padding bytes are never written.
        const ssize_t got = read(fd, text.data_ + filled, capacity - filled);
        if (got < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            return std::unexpected(systemReason(errno));
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // An empty file returns a default text holding no memory, and its one-byte region is unmapped.
    if (filled == 0)
        return PaddedText();
    text.size_ = filled; // the bytes after it were never written: zeros

    return text;
}

} // namespace quorvia
