// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;
class QThreadPool;

namespace quorvia {

// Picture size limits. A source within these is decoded whole; a PNG or JPEG beyond them is
// decoded smaller, its longest side kReducedImageSide, without ever holding the whole picture,
// so a small file cannot make the editor allocate gigabytes. Other formats beyond them, and any
// source whose header claims more than the source limits, are refused before any pixel is
// decoded.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 100'000'000;
inline constexpr int kReducedImageSide = 8192;
inline constexpr int kMaxSourceSide = 65535;
inline constexpr long long kMaxSourcePixels = 1LL << 30;

// Decodes an image node's `src`. Only data URLs (base64 or percent-encoded) are read; any other
// source is refused without being opened. PNG, JPEG, GIF (first frame), WebP and BMP are
// decoded (very large ones reduced, see above); SVG is rendered from its own bytes and refused when
// it refers to anything outside itself. The picture comes back premultiplied ARGB; the error text
// says why not.
std::expected<QImage, std::string> decodeImageSource(std::string_view src);

// A decoded source with its natural size: a raster picture's declared pixel size, upright as
// shown (even when the picture was decoded smaller), an SVG's own size (the picture is rendered
// larger).
struct DecodedImage {
    QImage image;
    QSize naturalSize;
};
std::expected<DecodedImage, std::string> decodeImageSourceWithSize(std::string_view src);

// The threads pictures are decoded on, apart from the application's shared pool so that a
// document full of pictures does not hold up file reads and writes. When the application
// object goes, decodes not yet started are dropped and running ones are waited for.
QThreadPool& imageDecoderPool();

// Decoded pictures keyed by their `src` text, filled on first request and kept for the life of
// the cache; a source that failed stays failed. Decoding runs on worker threads. The cache
// belongs to the thread that made it (the UI thread): listeners are added, removed and called
// there, through its event loop, each time a decode ends. request, image, status and
// waitForPending may also be called from other threads (tiles are drawn on several) while the
// cache lives. Destroying the cache while decodes run is safe: their results are dropped.
class ImageCache {
public:
    enum class Status { Loading, Loaded, Failed };
    using ListenerId = int;

    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Starts loading `src` unless it is already known; its status after the call.
    Status request(std::string_view src);
    // The picture of a loaded source, else a null image; an unknown source starts loading.
    QImage image(std::string_view src);
    // The same at a size: the smallest of the picture and its reduced copies (made with the
    // decode) that covers `devicePixels`, so a small drawing of a large picture is cheap.
    QImage image(std::string_view src, QSizeF devicePixels);
    // The status of a source, none when it was never requested.
    std::optional<Status> status(std::string_view src) const;
    // A picture taken in by adopt and held back until revealed.
    struct HeldPicture {
        const void* entry = nullptr;
    };
    // Takes the picture of `src` as decodeImageSource gave it elsewhere (an import decodes it to
    // learn its size), so it is not decoded again; a source already known keeps its entry (and
    // nothing is held). Any thread but the interface's, as it makes the reduced copies. The
    // picture draws as still decoding until revealed: the frame that first shows its new node
    // then draws only the outline, and the picture follows in the background as a decoded one
    // does, instead of that frame drawing it whole on the interface thread.
    HeldPicture adopt(std::string_view src, QImage image);
    // Shows a held picture once the events queued now have run, the repaint asked for by its
    // node's insertion among them, then tells the listeners. Interface thread only.
    void revealSoon(HeldPicture held);

    // Forgets which text buffers were found to hold which sources. A buffer is recognised
    // again by its address, length and sampled bytes; once the document that owned it is
    // replaced, it may be freed and reused for a text differing only between those samples.
    // Call when a document is opened or a new one started.
    void forgetBuffers();

    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);

    // Blocks until every decode started so far has ended, or the time is up (false then). For a
    // renderer without an event loop that must draw every picture, such as an export.
    bool waitForPending(int timeoutMs);

    struct Shared;

private:
    void notifyListeners();

    std::shared_ptr<Shared> shared_;
    QObject* notifier_ = nullptr;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextListener_ = 1;
};

} // namespace quorvia
