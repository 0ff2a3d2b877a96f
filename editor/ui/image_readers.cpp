// SPDX-License-Identifier: MIT
#include "editor/ui/image_readers.h"

#include "editor/render/image_cache.h"
#include "host/channel/command_channel.h"
#include "host/channel/worker_pool.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvia::ui {
namespace {

// The MIME type given to any extension not in the table below.
constexpr const char* OctetStream = "application/octet-stream";

struct Extension {
    const char* extension;
    const char* mime;
};
// The extensions and MIME types imageMimeType knows. Entry 0 (PNG) is also the type a pixels-only
// clipboard picture is stored as.
constexpr Extension ImageExtensions[] = {
    {"png", "image/png"},   {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
    {"webp", "image/webp"}, {"svg", "image/svg+xml"}, {"bmp", "image/bmp"},
};

// Used so that an empty error message still reads as something.
QString orUnknown(const QString& message) {
    return message.isEmpty() ? QStringLiteral("Unknown error") : message;
}

QString couldNotRead(const QString& message) {
    return QStringLiteral("Could not read image: ") + orUnknown(message);
}

// The clipboard type to read a picture in: the first image type the decoder knows, else none.
std::optional<QString> clipboardImageType(const QMimeData& data) {
    // The clipboard's own format order decides the result. For example, formats ["image/tiff",
    // "image/png"] answer "image/png", because TIFF is not in the table.
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        for (const Extension& known : ImageExtensions)
            if (format == QLatin1String(known.mime))
                return format;
    }
    return std::nullopt;
}

// Answers an empty array when the writer fails, which clipboardRecord treats as no picture.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

// Any failure, whether an empty PNG or a decode error, becomes none, so the clipboard path never
// reports a message.
std::optional<ImageRecord> clipboardRecord(const QByteArray& bytes, const QString& mime,
                                           const QImage& image, ImageCache* cache) {
    // A picture the platform gave only as pixels is stored as a PNG of them.
    const QByteArray file = bytes.isEmpty() ? pngBytes(image) : bytes;
    if (file.isEmpty())
        return std::nullopt;
    auto record = imageRecordFromBytes(file, mime, PastedImageName, cache);
    if (!record)
        return std::nullopt;
    return std::move(*record);
}

// Runs `job` on a worker thread and hands back its result without a copy: awaiting a QFuture
// answers a copy of its result, and a picture's record holds tens of megabytes, which the
// interface thread would copy and free at once.
template <class Job> QCoro::Task<std::invoke_result_t<Job&>> onWorker(Job job) {
    using Result = std::invoke_result_t<Job&>;
    // The result lives in a shared pointer, so it outlives both the job lambda and the future. It
    // is wrapped in an optional so that a Result without a default constructor can be held empty
    // until the job has run.
    auto result = std::make_shared<std::optional<Result>>();
    auto running = QtConcurrent::run(
        &host::workerPool(), [job = std::move(job), result]() mutable { result->emplace(job()); });
    // Resumes once the worker has stored its result. The value is then moved out of the shared
    // slot rather than taken from the future.
    co_await running;
    co_return std::move(**result);
}

// The open dialog's filter list, with the single picture filter in it.
std::vector<host::FileFilter> imageFilters() {
    return {imageFileFilter()};
}

} // namespace

host::FileFilter imageFileFilter() {
    QStringList extensions;
    // The same seven extensions as ImageExtensions, with "svg" listed last.
    for (const char* extension : {"png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"})
        extensions.append(QString::fromLatin1(extension));
    return {QStringLiteral("Images"), extensions};
}

QString imageMimeType(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // Without a dot, the whole path is lower-cased and compared, so "photo.JPG" gives "jpg" and
    // image/jpeg, while "archive.tar.gz" gives "gz" and the octet-stream type.
    const QString extension = dot < 0 ? path.toLower() : path.mid(dot + 1).toLower();
    for (const Extension& known : ImageExtensions)
        if (extension == QLatin1String(known.extension))
            return QString::fromLatin1(known.mime);
    return QString::fromLatin1(OctetStream);
}

std::string imageNameFromPath(const QString& path) {
    // When there is no slash of either kind, lastIndexOf answers -1 and mid(0) keeps the whole
    // path. For example, "C:\pics\cat.final.png" becomes "cat.final", and ".png" becomes empty and
    // so "Image".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name.isEmpty() ? std::string("Image") : name.toStdString();
}

std::string blobToDataUrl(const QByteArray& bytes, const QString& mime) {
    const QByteArray encoded = bytes.toBase64();
    const QByteArray type = mime.toUtf8();
    std::string url;
    // Reserves room for the 5 characters of "data:" and the 8 of ";base64,", plus the type and the
    // encoded bytes, so the three appends need no reallocation.
    url.reserve(static_cast<std::size_t>(5 + type.size() + 8 + encoded.size()));
    url.append("data:").append(type.constData(), static_cast<std::size_t>(type.size()));
    url.append(";base64,").append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return url;
}

std::expected<ImageDimensions, QString> loadImageDimensions(std::string_view dataUrl) {
    auto decoded = decodeImageSourceWithSize(dataUrl);
    // Any decode failure is reported as the same fixed message.
    if (!decoded)
        return std::unexpected(QString::fromLatin1(ImageDecodeFailed));
    return ImageDimensions{decoded->naturalSize, std::move(decoded->image)};
}

QString droppedFileMimeType(const QString& path) {
    // MatchExtension decides the type from the file name alone; the file's contents are not looked
    // at.
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

std::expected<ImageRecord, QString> imageRecordFromBytes(const QByteArray& bytes,
                                                         const QString& mime, std::string name,
                                                         ImageCache* cache) {
    // The data URL is built first, and the size comes from decoding that URL, so the stored src is
    // exactly what was measured. On failure, the record is dropped before a name or hold is set.
    ImageRecord record;
    record.src = blobToDataUrl(bytes, mime);
    auto dimensions = loadImageDimensions(record.src);
    if (!dimensions)
        return std::unexpected(dimensions.error());
    record.naturalWidth = dimensions->size.width();
    record.naturalHeight = dimensions->size.height();
    record.name = std::move(name);
    // Without a cache, `held` keeps its default value.
    if (cache)
        record.held = cache->adopt(record.src, std::move(dimensions->decoded));
    return record;
}

QCoro::Task<std::expected<ImageRecord, QString>> readImageFile(const host::CommandChannel& channel,
                                                               QString path, ImageCache* cache) {
    // The host's read error and a decode error are both wrapped by couldNotRead.
    auto read = co_await host::readFile(channel, path);
    if (!read)
        co_return std::unexpected(couldNotRead(read.error()));
    // A named job: g++ 12 destroys a temporary argument of a co_await'ed call twice.
    auto job = [bytes = std::move(read->bytes), mime = imageMimeType(path),
                name = imageNameFromPath(path), cache]() mutable {
        return imageRecordFromBytes(bytes, mime, std::move(name), cache);
    };
    auto record = co_await onWorker(std::move(job));
    if (!record)
        co_return std::unexpected(couldNotRead(record.error()));
    co_return std::move(*record);
}

QCoro::Task<std::expected<ImageRecord, QString>>
readImageFromFile(const host::CommandChannel& channel, QString path, QString mime,
                  ImageCache* cache) {
    // Whatever the host's read error says, it is replaced by ImageBlobFailed. A decode error, by
    // contrast, is passed on as it is, without a prefix.
    auto read = co_await host::readFile(channel, path);
    if (!read)
        co_return std::unexpected(QString::fromLatin1(ImageBlobFailed));
    auto job = [bytes = std::move(read->bytes), mime, name = imageNameFromPath(path),
                cache]() mutable {
        return imageRecordFromBytes(bytes, mime, std::move(name), cache);
    };
    auto record = co_await onWorker(std::move(job));
    co_return std::move(record);
}

QCoro::Task<std::optional<ImageRecord>> readImageFromClipboard(ImageCache* cache) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        co_return std::nullopt;
    // Taken now: the clipboard may change while the worker encodes and decodes.
    QByteArray bytes;
    // PNG is the type used when the clipboard offers only pixels, matching the PNG that
    // clipboardRecord encodes them to.
    QString mime = QString::fromLatin1(ImageExtensions[0].mime);
    QImage image;
    // Encoded bytes in a known image type are preferred. The platform's pixel image is taken only
    // when no such type is offered.
    if (const auto type = clipboardImageType(*data)) {
        mime = *type;
        bytes = data->data(mime);
    } else if (data->hasImage()) {
        image = qvariant_cast<QImage>(data->imageData());
    }
    if (bytes.isEmpty() && image.isNull())
        co_return std::nullopt;
    // The bytes, type and image are captured by copy into the job, so the worker does not touch
    // the clipboard's data.
    auto job = [bytes, mime, image, cache] { return clipboardRecord(bytes, mime, image, cache); };
    auto record = co_await onWorker(std::move(job));
    co_return std::move(record);
}

QCoro::Task<std::expected<std::optional<ImageRecord>, QString>>
pickAndReadImageFile(const host::CommandChannel& channel, ImageCache* cache) {
    // The filters are kept in a named local that lives across the await.
    const std::vector<host::FileFilter> filters = imageFilters();
    const auto picked = co_await host::openDialog(channel, filters);
    // A dialog that could not be shown chose nothing, as a cancel does.
    if (!picked || !picked->has_value())
        co_return std::optional<ImageRecord>{};
    // Only the path of a successful, non-empty dialog answer reaches this point.
    const QString path = picked->value();
    auto record = co_await readImageFile(channel, path, cache);
    // readImageFile's message is passed on as it is, already carrying its "Could not read image: "
    // prefix.
    if (!record)
        co_return std::unexpected(record.error());
    co_return std::optional<ImageRecord>(std::move(*record));
}

} // namespace quorvia::ui
