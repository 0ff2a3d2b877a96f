// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/image_cache.h"
#include "host/channel/host_calls.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvia {}
namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

// A picture read for placing: the whole file as a data URL, its natural size in pixels and the
// name its node takes.
struct ImageRecord {
    std::string src;
    int naturalWidth = 0;
    int naturalHeight = 0;
    std::string name;
    // The decoded picture, taken into the image cache and held there until the node is drawn.
    ImageCache::HeldPicture held;
};

inline constexpr const char* ImageDecodeFailed = "Failed to decode image";
inline constexpr const char* ImageBlobFailed = "Failed to read image blob";
inline constexpr const char* PastedImageName = "Pasted Image";

// The open dialog's filter for pictures.
host::FileFilter imageFileFilter();

// The MIME type of a picture file, from the text after the last "." of its path, in any case;
// "application/octet-stream" for anything not a PNG, JPEG, GIF, WebP, SVG or BMP.
QString imageMimeType(const QString& path);

// The node name for a picture file: its last path segment (split at "/" and "\") without the
// last extension; "Image" when nothing is left.
std::string imageNameFromPath(const QString& path);

// "data:{mime};base64,{bytes}".
std::string blobToDataUrl(const QByteArray& bytes, const QString& mime);

// The natural size of the picture a data URL holds, decoded the way the canvas decodes it, with
// the picture itself; ImageDecodeFailed when it cannot be decoded.
struct ImageDimensions {
    QSize size;
    QImage decoded;
};
std::expected<ImageDimensions, QString> loadImageDimensions(std::string_view dataUrl);

// The MIME type a dropped or pasted file brings, from its name as the platform knows it.
QString droppedFileMimeType(const QString& path);

// The record of a picture's bytes under `mime`, named `name`: encoding and decoding, a blocking
// job meant for a worker thread. Fails with ImageDecodeFailed. The picture decoded on the way is
// handed to `cache`, when given, so that showing it needs no second decode.
std::expected<ImageRecord, QString> imageRecordFromBytes(const QByteArray& bytes,
                                                         const QString& mime, std::string name,
                                                         ImageCache* cache = nullptr);

// The readers below read on the host's side and encode and decode on a worker thread; each
// hands the decoded picture to `cache` as imageRecordFromBytes does.

// A picture file read through the host. Failures come as "Could not read image: " and the
// inner reason (the host's read error, ImageDecodeFailed, or "Unknown error").
QCoro::Task<std::expected<ImageRecord, QString>>
readImageFile(const host::CommandChannel& channel, QString path, ImageCache* cache = nullptr);

// A file dropped or pasted onto the canvas, with its own MIME type; failures keep their own
// message (ImageBlobFailed, ImageDecodeFailed).
QCoro::Task<std::expected<ImageRecord, QString>>
readImageFromFile(const host::CommandChannel& channel, QString path, QString mime,
                  ImageCache* cache = nullptr);

// The first picture on the system clipboard, named PastedImageName; none when there is none or
// anything fails. The clipboard is read at once, before anything is awaited.
QCoro::Task<std::optional<ImageRecord>> readImageFromClipboard(ImageCache* cache = nullptr);

// The open dialog with the picture filter, then readImageFile of the one path chosen; none
// when the user cancels or the dialog answers anything but a path.
QCoro::Task<std::expected<std::optional<ImageRecord>, QString>>
pickAndReadImageFile(const host::CommandChannel& channel, ImageCache* cache = nullptr);

} // namespace quorvia::ui
