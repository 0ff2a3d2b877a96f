// SPDX-License-Identifier: MIT
#include "editor/render/image_cache.h"

#include "editor/render/image_mips.h"
#include "editor/render/reduced_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageIOHandler>
#include <QImageReader>
#include <QObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace quorvia {
namespace {

// Qt's own ceiling on one decode. The size checks below already keep a whole decode within
// kMaxImagePixels (400 MB at 4 bytes a pixel) and a reduced one within kReducedImageSide squared
// (256 MB); this is the backstop for a header that lies about its size, just above the largest
// picture those checks let through, so no picture within them is refused.
constexpr int kReaderAllocationLimitMb = 512;
// An SVG has no pixel size of its own; it is rendered at its declared size, enlarged up to this
// many pixels on its longer side so it stays sharp when zoomed, and never beyond kMaxSvgSide.
constexpr double kSvgTargetSide = 1024;
constexpr double kMaxSvgSide = 4096;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
               return p == (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
           });
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

struct DataUrl {
    std::string mediaType; // lowercase, without parameters
    QByteArray bytes;
};

std::expected<DataUrl, std::string> parseDataUrl(std::string_view src) {
    if (!startsWithIgnoringCase(src, "data:"))
        return std::unexpected("only data URLs are loaded");
    const auto comma = src.find(',');
    if (comma == std::string_view::npos)
        return std::unexpected("malformed data URL");
    const std::string meta = lowered(src.substr(5, comma - 5));
    const std::string_view payload = src.substr(comma + 1);
    DataUrl url;
    const auto semicolon = meta.find(';');
    url.mediaType = meta.substr(0, semicolon);
    bool base64 = false;
    if (semicolon != std::string::npos) {
        std::string_view params = std::string_view(meta).substr(semicolon + 1);
        while (!params.empty()) {
            const auto next = params.find(';');
            std::string_view param = params.substr(0, next);
            while (!param.empty() && isAsciiSpace(param.front()))
                param.remove_prefix(1);
            while (!param.empty() && isAsciiSpace(param.back()))
                param.remove_suffix(1);
            base64 = param == "base64";
            params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
        }
    }
    QByteArray raw = bytesOf(payload);
    if (raw.contains('%'))
        raw = QByteArray::fromPercentEncoding(raw);
    if (!base64) {
        url.bytes = std::move(raw);
        return url;
    }
    raw.removeIf([](char c) { return isAsciiSpace(c); });
    auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::unexpected("the image data is not valid base64");
    url.bytes = std::move(decoded.decoded);
    return url;
}

// Whether an attribute or url() value may stay: a fragment of the same document or inline data.
bool isInternalReference(std::string_view value) {
    while (!value.empty() &&
           (isAsciiSpace(value.front()) || value.front() == '"' || value.front() == '\''))
        value.remove_prefix(1);
    return value.starts_with('#') || startsWithIgnoringCase(value, "data:");
}

// The values following each occurrence of `marker` (for attributes: after the "=" and the
// quote), tested until one is external.
bool hasExternalReference(std::string_view text, std::string_view marker, bool attribute) {
    for (auto at = text.find(marker); at != std::string_view::npos;
         at = text.find(marker, at + 1)) {
        std::size_t pos = at + marker.size();
        if (attribute) {
            while (pos < text.size() && isAsciiSpace(text[pos]))
                ++pos;
            if (pos >= text.size() || text[pos] != '=')
                continue; // the word in some other role, such as text content
            ++pos;
            while (pos < text.size() && isAsciiSpace(text[pos]))
                ++pos;
        }
        if (!isInternalReference(text.substr(pos, 256)))
            return true;
    }
    return false;
}

// An SVG may name other files (images, fonts, style sheets, entities) that the renderer would
// read from disk; such a picture is refused rather than trusted.
bool svgReachesOutside(const QByteArray& bytes) {
    const std::string text =
        lowered(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (text.find("<!entity") != std::string::npos || text.find("@import") != std::string::npos ||
        text.find("<?xml-stylesheet") != std::string::npos ||
        text.find("xi:include") != std::string::npos)
        return true;
    if (const auto doctype = text.find("<!doctype"); doctype != std::string::npos) {
        const auto end = text.find('>', doctype);
        const std::string_view declaration = std::string_view(text).substr(
            doctype, end == std::string::npos ? std::string::npos : end - doctype);
        if (declaration.find("system") != std::string_view::npos ||
            declaration.find("public") != std::string_view::npos)
            return true;
    }
    return hasExternalReference(text, "href", true) || hasExternalReference(text, "url(", false);
}

bool looksLikeSvg(const DataUrl& url) {
    if (url.mediaType == "image/svg+xml")
        return true;
    const std::string_view head(url.bytes.constData(), static_cast<std::size_t>(std::min<qsizetype>(
                                                           url.bytes.size(), 4096)));
    const auto first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string_view::npos && head[first] == '<' &&
           lowered(head).find("<svg") != std::string::npos;
}

std::expected<DecodedImage, std::string> renderSvg(const QByteArray& bytes) {
    if (svgReachesOutside(bytes))
        return std::unexpected("the SVG refers to files outside itself");
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return std::unexpected("the SVG could not be read");
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::unexpected("the SVG has no size");
    const double longest = std::max(size.width(), size.height());
    const double scale = std::min(kMaxSvgSide / longest, std::max(1.0, kSvgTargetSide / longest));
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::unexpected("not enough memory for the SVG");
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    const QSize natural(std::max(1, static_cast<int>(std::lround(size.width()))),
                        std::max(1, static_cast<int>(std::lround(size.height()))));
    return DecodedImage{std::move(image), natural};
}

bool allowedRasterFormat(const QByteArray& format) {
    for (const char* name : {"png", "jpeg", "jpg", "gif", "webp", "bmp"})
        if (format == name)
            return true;
    return false;
}

std::expected<DecodedImage, std::string> decodeRaster(const QByteArray& bytes) {
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kReaderAllocationLimitMb); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (!allowedRasterFormat(format))
        return std::unexpected("not a PNG, JPEG, GIF, WebP, BMP or SVG image");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::unexpected("the image size could not be read");
    // The orientation a JPEG asks for turns its declared size too.
    const QSize natural = reader.transformation() & QImageIOHandler::TransformationRotate90
                              ? size.transposed()
                              : size;
    const auto withNatural =
        [&](std::expected<QImage, std::string> image) -> std::expected<DecodedImage, std::string> {
        if (!image)
            return std::unexpected(image.error());
        return DecodedImage{std::move(*image), natural};
    };
    if (size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        static_cast<long long>(size.width()) * size.height() > kMaxImagePixels) {
        if (size.width() > kMaxSourceSide || size.height() > kMaxSourceSide ||
            static_cast<long long>(size.width()) * size.height() > kMaxSourcePixels)
            return std::unexpected("the image is too large");
        if (format == "png")
            return withNatural(decodePngReduced(bytes));
        if (format == "jpeg" || format == "jpg")
            return withNatural(decodeJpegReduced(bytes, reader, size));
        return std::unexpected("the image is too large");
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected(reader.errorString().toStdString());
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QSize decoded = image.size();
    return DecodedImage{std::move(image), decoded};
}

} // namespace

namespace {

void stopDecoders() {
    imageDecoderPool().clear();
    imageDecoderPool().waitForDone();
}

} // namespace

std::expected<QImage, std::string> decodeImageSource(std::string_view src) {
    auto decoded = decodeImageSourceWithSize(src);
    if (!decoded)
        return std::unexpected(decoded.error());
    return std::move(decoded->image);
}

std::expected<DecodedImage, std::string> decodeImageSourceWithSize(std::string_view src) {
    auto url = parseDataUrl(src);
    if (!url)
        return std::unexpected(url.error());
    if (url->bytes.isEmpty())
        return std::unexpected("the image data is empty");
    if (looksLikeSvg(*url))
        return renderSvg(url->bytes);
    return decodeRaster(url->bytes);
}

QThreadPool& imageDecoderPool() {
    static QThreadPool pool;
    static std::once_flag stopAtExit;
    std::call_once(stopAtExit, [] { qAddPostRoutine(stopDecoders); });
    return pool;
}

namespace {

// A source's length and a few hundred bytes of it: its head and tail and words spread evenly
// between. Reads the same handful of cache lines however long the text is.
std::uint64_t fingerprint(std::string_view text) {
    constexpr std::size_t kEnds = 64;
    constexpr std::size_t kSamples = 256;
    std::uint64_t print = 0xcbf29ce484222325ULL ^ text.size();
    const auto mix = [&](std::string_view part) {
        for (const char c : part)
            print = (print ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    };
    if (text.size() <= 2 * kEnds + kSamples * 8) {
        mix(text);
        return print;
    }
    mix(text.substr(0, kEnds));
    mix(text.substr(text.size() - kEnds));
    const std::size_t stride = (text.size() - 2 * kEnds) / kSamples;
    for (std::size_t k = 0; k < kSamples; ++k)
        mix(text.substr(kEnds + k * stride, 8));
    return print;
}

// Sources at least this long are recognised by their buffer once confirmed; shorter ones are
// compared in full each time, which costs less than a microsecond.
constexpr std::size_t kRecognisedSourceLength = 64 * 1024;

} // namespace

struct ImageCache::Shared {
    struct Entry {
        Entry(std::string text, std::uint64_t textPrint) : key(std::move(text)), print(textPrint) {}
        // Never changes once the entry exists, so it is read without the lock.
        const std::string key;
        const std::uint64_t print;
        Status status = Status::Loading;
        QImage image;
        std::vector<QImage> halves;
    };
    // A text buffer once found to hold an entry's source.
    struct Confirmed {
        Entry* entry;
        std::size_t length;
        std::uint64_t print;
    };

    std::mutex mutex;
    std::condition_variable settled;
    // Entries stay for the life of the cache, at fixed addresses.
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<std::uint64_t, std::vector<Entry*>> byPrint;
    // The same node strings come back every frame, and a picture's source runs to tens of
    // megabytes: comparing it in full on each lookup cost milliseconds. A buffer compared once is
    // remembered with the source's length and fingerprint. The buffer is the document's, so it
    // may be freed and reused for another text; that text must then have the same length and
    // agree at every sampled byte, including the tail, where a PNG ends with the checksum of all
    // its pixels, to be taken for the old one. Any disagreement means a full compare again.
    std::unordered_map<const char*, Confirmed> confirmed;
    int pending = 0;
    // Cleared when the cache goes; a finished decode then tells no one.
    QObject* notifier = nullptr;
    ImageCache* owner = nullptr;

    // The entry holding `src`, if any. Takes the lock itself; a full compare runs outside it.
    Entry* find(std::string_view src) {
        const std::uint64_t print = fingerprint(src);
        std::vector<Entry*> candidates;
        {
            std::lock_guard lock(mutex);
            if (src.size() >= kRecognisedSourceLength) {
                const auto hit = confirmed.find(src.data());
                if (hit != confirmed.end() && hit->second.length == src.size() &&
                    hit->second.print == print)
                    return hit->second.entry;
            }
            const auto it = byPrint.find(print);
            if (it == byPrint.end())
                return nullptr;
            candidates = it->second;
        }
        for (Entry* entry : candidates)
            if (entry->key == src) {
                remember(src, entry);
                return entry;
            }
        return nullptr;
    }
    // The entry of `src`, made when there is none; whether it was made.
    std::pair<Entry*, bool> findOrAdd(std::string_view src) {
        if (Entry* entry = find(src))
            return {entry, false};
        // Copied outside the lock: a picture's source runs to megabytes.
        auto made = std::make_unique<Entry>(std::string(src), fingerprint(src));
        std::lock_guard lock(mutex);
        auto& sameprint = byPrint[made->print];
        // Another thread may have added it meanwhile; rare, so compared under the lock.
        for (Entry* entry : sameprint)
            if (entry->key == src)
                return {entry, false};
        Entry* entry = entries.emplace_back(std::move(made)).get();
        sameprint.push_back(entry);
        rememberLocked(src, entry);
        return {entry, true};
    }
    void remember(std::string_view src, Entry* entry) {
        if (src.size() < kRecognisedSourceLength)
            return;
        std::lock_guard lock(mutex);
        rememberLocked(src, entry);
    }
    void rememberLocked(std::string_view src, Entry* entry) {
        if (src.size() < kRecognisedSourceLength)
            return;
        if (confirmed.size() > 4096)
            confirmed.clear();
        confirmed[src.data()] = {entry, src.size(), entry->print};
    }
};

namespace {

// A call run when the event loop reaches it, after the events of higher or equal priority
// posted before it.
class DeferredCall : public QEvent {
public:
    explicit DeferredCall(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    void run() const { call_(); }

private:
    std::function<void()> call_;
};

// The cache's receiver of notifications and deferred calls.
class Notifier : public QObject {
protected:
    bool event(QEvent* event) override {
        if (event->type() != DeferredCall::type())
            return QObject::event(event);
        static_cast<DeferredCall*>(event)->run();
        return true;
    }
};

} // namespace

ImageCache::ImageCache() : shared_(std::make_shared<Shared>()), notifier_(new Notifier) {
    shared_->notifier = notifier_;
    shared_->owner = this;
}

ImageCache::~ImageCache() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->notifier = nullptr;
        shared_->owner = nullptr;
    }
    // Deleting the notifier also drops notifications already posted to it.
    delete notifier_;
}

ImageCache::Status ImageCache::request(std::string_view src) {
    const auto [entry, made] = shared_->findOrAdd(src);
    std::unique_lock lock(shared_->mutex);
    if (!made)
        return entry->status;
    const bool isData = startsWithIgnoringCase(src, "data:");
    if (!isData)
        entry->status = Status::Failed; // never opened: only inline pictures are read
    else
        ++shared_->pending;
    // Runs on the cache's thread, so the cache cannot go away while it calls the listeners.
    auto tell = [weak = std::weak_ptr<Shared>(shared_)] {
        if (auto shared = weak.lock()) {
            ImageCache* owner = nullptr;
            {
                std::lock_guard ownerLock(shared->mutex);
                owner = shared->owner;
            }
            if (owner)
                owner->notifyListeners();
        }
    };
    if (!isData) {
        QMetaObject::invokeMethod(notifier_, tell, Qt::QueuedConnection);
        return Status::Failed;
    }
    lock.unlock();

    // The entry lives as long as `shared`, and its key never changes.
    imageDecoderPool().start([shared = shared_, entry, tell] {
        auto decoded = decodeImageSource(entry->key);
        std::vector<QImage> halves = decoded ? halvedCopies(*decoded) : std::vector<QImage>();
        std::lock_guard done(shared->mutex);
        if (decoded) {
            entry->image = std::move(*decoded);
            entry->halves = std::move(halves);
            entry->status = Status::Loaded;
        } else {
            entry->status = Status::Failed;
        }
        --shared->pending;
        shared->settled.notify_all();
        if (shared->notifier)
            QMetaObject::invokeMethod(shared->notifier, tell, Qt::QueuedConnection);
    });
    return Status::Loading;
}

QImage ImageCache::image(std::string_view src) {
    if (auto* entry = shared_->find(src)) {
        std::lock_guard lock(shared_->mutex);
        return entry->status == Status::Loaded ? entry->image : QImage();
    }
    request(src);
    return {};
}

QImage ImageCache::image(std::string_view src, QSizeF devicePixels) {
    if (auto* entry = shared_->find(src)) {
        std::lock_guard lock(shared_->mutex);
        return entry->status == Status::Loaded ? copyFor(entry->image, entry->halves, devicePixels)
                                               : QImage();
    }
    request(src);
    return {};
}

std::optional<ImageCache::Status> ImageCache::status(std::string_view src) const {
    if (auto* entry = shared_->find(src)) {
        std::lock_guard lock(shared_->mutex);
        return entry->status;
    }
    return std::nullopt;
}

ImageCache::HeldPicture ImageCache::adopt(std::string_view src, QImage image) {
    if (image.isNull() || shared_->find(src))
        return {};
    std::vector<QImage> halves = halvedCopies(image);
    const auto [entry, made] = shared_->findOrAdd(src);
    if (!made)
        return {};
    std::lock_guard lock(shared_->mutex);
    // Made as Loading a moment ago; nothing has started a decode for it, as request() finds it
    // made already. It stays Loading until revealed.
    entry->halves = std::move(halves);
    entry->image = std::move(image);
    return {entry};
}

void ImageCache::revealSoon(HeldPicture held) {
    if (!held.entry)
        return;
    auto* entry = static_cast<Shared::Entry*>(const_cast<void*>(held.entry));
    // Widgets ask for their repaints at low priority: posted at the same priority, after the
    // insertion asked for its frame, the reveal comes after that frame. Posted to the notifier,
    // which goes with the cache: a reveal left over is dropped then.
    auto reveal = [this, entry] {
        {
            std::lock_guard lock(shared_->mutex);
            if (entry->status != Status::Loading || entry->image.isNull())
                return;
            entry->status = Status::Loaded;
        }
        notifyListeners();
    };
    QCoreApplication::postEvent(notifier_, new DeferredCall(std::move(reveal)),
                                Qt::LowEventPriority);
}

void ImageCache::forgetBuffers() {
    std::lock_guard lock(shared_->mutex);
    shared_->confirmed.clear();
}

ImageCache::ListenerId ImageCache::addListener(std::function<void()> listener) {
    const ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ImageCache::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

bool ImageCache::waitForPending(int timeoutMs) {
    std::unique_lock lock(shared_->mutex);
    return shared_->settled.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                     [&] { return shared_->pending == 0; });
}

void ImageCache::notifyListeners() {
    // A listener may add or remove listeners; this round calls those present when it began.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listener)
            listener();
}

} // namespace quorvia
