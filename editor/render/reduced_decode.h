// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>
#include <expected>
#include <string>

class QByteArray;
class QImageReader;

namespace quorvia {

// Pictures too big to decode whole come out smaller: their longest side at most
// kReducedImageSide (see image_cache.h), the shape kept. They are read a few rows at a time, so
// the memory a decode takes follows the result's size, not the source's.

// The size a source of `source` pixels is reduced to: at least 1 pixel a side, never enlarged.
QSize reducedSize(QSize source);

// A PNG box-averaged down to reducedSize while its rows are read; premultiplied ARGB out. An
// interlaced PNG is reduced from its last pass alone (every other row), its full rows only
// coming together once the whole picture is read.
std::expected<QImage, std::string> decodePngReduced(const QByteArray& bytes);

// A JPEG (its `bytes`, and `reader` positioned on them, its orientation applied as usual) of
// `source` pixels, decoded at a size its decoder reaches by scaling each block, so the full
// picture is never held; the longest side at most kReducedImageSide. A progressive JPEG whose
// decoder would hold more than a whole decode within the limits may is refused.
std::expected<QImage, std::string> decodeJpegReduced(const QByteArray& bytes, QImageReader& reader,
                                                     QSize source);

} // namespace quorvia
