// SPDX-License-Identifier: MIT
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <string>

namespace quorvia::testing {

// The picture in a file format Qt writes ("png", "jpeg", "webp", "bmp", …).
inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

inline std::string base64Url(const char* mime, const QByteArray& bytes) {
    return std::string("data:") + mime + ";base64," + bytes.toBase64().toStdString();
}

} // namespace quorvia::testing
