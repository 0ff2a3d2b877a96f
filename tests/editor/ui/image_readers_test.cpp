// SPDX-License-Identifier: MIT
// Reading pictures into records: real files through the host's file service, the clipboard,
// and pictures built to hurt a decoder.
#include "editor/ui/image_readers.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/editor/render/image_test_support.h"
#include "tests/support/scripted_dialog_service.h"

#include <QClipboard>
#include <QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvia::ui {
namespace {

using testing::claimedPng;
using testing::encoded;

// Tests the free functions that turn a picture into a record: mime type and name from a path,
// reading a file through the host's command channel, reading a dropped file under a given type,
// picking through the open dialog, and reading the system clipboard. The ImageReaders fixture
// registers the host's file and dialog commands on a main-window channel, so reads run through
// those commands and dialog answers come from the scripted service. Test files go into a temporary
// folder that is removed with the fixture. Coroutine readers are run to completion with
// QCoro::waitFor. Each result is an expected value whose error text is compared word for word.
QImage solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 128));
    return image;
}

// Qt writes no GIF; this is a 1 × 1 one.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAACAgAAAACwAAAAAAQABAAACAkQBADs=");

// Opening tag shared by the SVG cases: a 20 × 10 drawing that also declares the xlink namespace
// for the web.svg case.
const char* const kSvgOpen = "<svg xmlns='http://www.w3.org/2000/svg' "
                             "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' height='10'>";

class ImageReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // Every write goes into this folder, so the test stops if it could not be made.
        ASSERT_TRUE(folder.isValid());
        // Registers the host commands the readers call; dialog commands answer from the scripted
        // service.
        host::registerFileCommands(channel);
        host::registerDialogCommands(channel, dialogs);
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    quorvia::test::ScriptedDialogService dialogs;
    QTemporaryDir folder;
};

TEST(ImageMimeType, ComesFromTheLastExtensionInAnyCase) {
    // Only the last extension counts and case is ignored: h.png.txt is not a PNG, and an unknown
    // or missing extension falls back to application/octet-stream.
    const struct {
        const char* path;
        const char* mime;
    } cases[] = {
        {"/a/b.png", "image/png"},
        {"/a/B.JPG", "image/jpeg"},
        {"c.jpeg", "image/jpeg"},
        {"d.gif", "image/gif"},
        {"e.WebP", "image/webp"},
        {"f.svg", "image/svg+xml"},
        {"g.bmp", "image/bmp"},
        {"h.png.txt", "application/octet-stream"},
        {"/a/noextension", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageMimeType(QString::fromUtf8(c.path)).toStdString(), c.mime) << c.path;
}

TEST(ImageNameFromPath, IsTheLastSegmentWithoutItsLastExtension) {
    // Both slash kinds separate segments, only the last extension is cut (photo.final.png gives
    // photo.final), and a name left empty, as for .png or an empty path, becomes Image.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/me/photo.final.png", "photo.final"},
        {"C:\\Users\\me\\cat.jpeg", "cat"},
        {"/mixed\\sep/dog.gif", "dog"},
        {"/home/me/noextension", "noextension"},
        {"/home/me/.png", "Image"},
        {"", "Image"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageNameFromPath(QString::fromUtf8(c.path)), c.name) << c.path;
}

TEST_F(ImageReaders, ReadsEachFormatWithItsNaturalSizeAndTheWholeFileInItsUrl) {
    // Each case checks that the data URL is the prefix plus the base64 of the whole file, that the
    // natural size is decoded from the picture, and that the name follows imageNameFromPath.
    const struct {
        const char* file;
        QByteArray bytes;
        const char* prefix;
        QSize natural;
    } cases[] = {
        {"wide.png", encoded(solid(3000, 1500), "png"), "data:image/png;base64,", {3000, 1500}},
        {"photo.final.jpg", encoded(solid(8, 6), "jpeg"), "data:image/jpeg;base64,", {8, 6}},
        {"dot.gif", kGif, "data:image/gif;base64,", {1, 1}},
        {"small.webp", encoded(solid(8, 6), "webp"), "data:image/webp;base64,", {8, 6}},
        {"small.bmp", encoded(solid(8, 6), "bmp"), "data:image/bmp;base64,", {8, 6}},
        // The drawing's own size, not the larger one the canvas renders it at.
        {"drawing.svg",
         QByteArray(kSvgOpen) + "<rect width='20' height='10' fill='teal'/></svg>",
         "data:image/svg+xml;base64,",
         {20, 10}},
        // Too wide to decode whole: shown from a smaller decode, its natural size still the
        // declared one.
        {"strip.png", encoded(solid(17000, 20), "png"), "data:image/png;base64,", {17000, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = write(QString::fromUtf8(c.file), c.bytes);
        // waitFor runs the event loop until the coroutine read finishes.
        const auto record = QCoro::waitFor(readImageFile(channel, path));
        ASSERT_TRUE(record.has_value()) << record.error().toStdString();
        // Comparing with the written bytes shows the file is embedded unchanged, not re-encoded.
        EXPECT_EQ(record->src, c.prefix + c.bytes.toBase64().toStdString());
        EXPECT_EQ(QSize(record->naturalWidth, record->naturalHeight), c.natural);
        EXPECT_EQ(record->name, imageNameFromPath(path));
    }
}

// Pictures are outside input: each of these fails with the decode message, or draws what is safe,
// and none makes the reader allocate for a size it was only told, or read anything but the file.
TEST_F(ImageReaders, HostileOrBrokenFilesFailWithTheDecodeMessage) {
    // A real PNG next to the SVGs, so outside.svg points at a file that exists and would decode.
    const QString neighbour = write(QStringLiteral("neighbour.png"), encoded(solid(4, 4), "png"));
    // Entities nest ten levels: a is ten characters and each later letter repeats the one before
    // ten times, so &j; would expand to 10^10 characters.
    QByteArray laughs = "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
    for (char level = 'b'; level <= 'j'; ++level)
        laughs += QByteArray("<!ENTITY ") + level + " '" +
                  QByteArray("&").append(level - 1).append(';').repeated(10) + "'>";
    // The single use of &j; in the text is what would set off the full expansion.
    laughs += QByteArray("]>") + kSvgOpen + "<text>&j;</text></svg>";

    // A PNG that only claims 100000 × 100000, a PNG signature followed by filler, plain text, an
    // empty file, the nested entities, an SVG that pulls in a local file, one that pulls in a web
    // picture, and one that reads a system file through an external entity.
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"bomb.png", claimedPng(100000, 100000)},
        {"corrupt.png", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(200, '\x5A')},
        {"not-a-picture.png", "just some text"},
        {"empty.png", {}},
        {"laughs.svg", laughs},
        {"outside.svg", QByteArray(kSvgOpen) + "<image href='file://" + neighbour.toUtf8() +
                            "' width='20' height='10'/></svg>"},
        {"web.svg", QByteArray(kSvgOpen) +
                        "<image xlink:href='http://example.com/a.png' width='20' height='10'/>"
                        "</svg>"},
        {"entity.svg", "<!DOCTYPE svg [<!ENTITY secret SYSTEM 'file:///etc/passwd'>]>" +
                           QByteArray(kSvgOpen) + "<text>&secret;</text></svg>"},
    };
    for (const auto& c : cases) {
        const QString path = write(QString::fromUtf8(c.file), c.bytes);
        const auto record = QCoro::waitFor(readImageFile(channel, path));
        // Every case must fail, and all with the same decode message.
        ASSERT_FALSE(record.has_value()) << c.file;
        EXPECT_EQ(record.error(), QStringLiteral("Could not read image: Failed to decode image"))
            << c.file;
    }
}

TEST_F(ImageReaders, WhatIsSafeOfAPictureStillDraws) {
    // A script never runs; the rest of the drawing is there.
    const QString script = write(QStringLiteral("script.svg"),
                                 QByteArray(kSvgOpen) + "<script>alert(1)</script>"
                                                        "<rect width='20' height='10'/></svg>");
    // The script element does not stop the read; the record carries the drawing's declared 20 ×
    // 10.
    const auto drawn = QCoro::waitFor(readImageFile(channel, script));
    ASSERT_TRUE(drawn.has_value()) << drawn.error().toStdString();
    EXPECT_EQ(QSize(drawn->naturalWidth, drawn->naturalHeight), QSize(20, 10));

    // A JPEG cut off halfway either shows its declared size or fails with the decode message.
    const QByteArray jpeg = encoded(solid(64, 48), "jpeg");
    // Half of a valid 64 × 48 JPEG, so the header survives and the pixel data is cut short.
    const QString cut = write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
    const auto truncated = QCoro::waitFor(readImageFile(channel, cut));
    // Either outcome passes, but a success must report the header's size and a failure the same
    // decode message.
    if (truncated)
        EXPECT_EQ(QSize(truncated->naturalWidth, truncated->naturalHeight), QSize(64, 48));
    else
        EXPECT_EQ(truncated.error(),
                  QStringLiteral("Could not read image: Failed to decode image"));
}

TEST_F(ImageReaders, AFileThatCannotBeReadGivesTheHostsReason) {
    // A path in the temporary folder that was never written.
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    const auto record = QCoro::waitFor(readImageFile(channel, missing));
    ASSERT_FALSE(record.has_value());
    // The host's reason, which includes the path, follows the fixed prefix; only the start is
    // compared, so the rest of the host's text may vary.
    EXPECT_TRUE(record.error().startsWith(
        QStringLiteral("Could not read image: failed to open file at path: ") + missing))
        << record.error().toStdString();

    // A dropped file keeps its own message.
    const auto dropped =
        QCoro::waitFor(readImageFromFile(channel, missing, QStringLiteral("image/png")));
    // readImageFromFile puts one fixed message in place of the host's reason.
    ASSERT_FALSE(dropped.has_value());
    EXPECT_EQ(dropped.error(), QStringLiteral("Failed to read image blob"));
}

TEST_F(ImageReaders, ADroppedFileIsStoredUnderItsOwnType) {
    const QByteArray png = encoded(solid(30, 20), "png");
    const QString path = write(QStringLiteral("shot.png"), png);
    // The caller's mime type goes into the data URL as given, even one no decoder knows, while the
    // size is still decoded from the PNG bytes.
    const auto record =
        QCoro::waitFor(readImageFromFile(channel, path, QStringLiteral("image/x-custom")));
    ASSERT_TRUE(record.has_value()) << record.error().toStdString();
    EXPECT_EQ(record->src, "data:image/x-custom;base64," + png.toBase64().toStdString());
    EXPECT_EQ(record->name, "shot");
    EXPECT_EQ(QSize(record->naturalWidth, record->naturalHeight), QSize(30, 20));
}

TEST_F(ImageReaders, PickingGoesThroughTheImageFilterAndACancelReadsNothing) {
    const QString path = write(QStringLiteral("pick.bmp"), encoded(solid(5, 7), "bmp"));
    // Queued in order: the first pick gets the file, the second a cancel.
    dialogs.answerOpen(path);
    dialogs.answerOpen(std::nullopt);
    const auto picked = QCoro::waitFor(pickAndReadImageFile(channel));
    // The outer expected holds success; the inner optional is empty only on a cancel.
    ASSERT_TRUE(picked.has_value() && picked->has_value());
    EXPECT_EQ((*picked)->name, "pick");
    const auto cancelled = QCoro::waitFor(pickAndReadImageFile(channel));
    ASSERT_TRUE(cancelled.has_value());
    // A cancel is a success with no record, not an error.
    EXPECT_FALSE(cancelled->has_value());

    ASSERT_EQ(dialogs.openCalls().size(), 2u);
    const auto& options = dialogs.openCalls()[0];
    // A single file, one Images filter, and exactly these seven extensions in this order.
    EXPECT_FALSE(options.multiple);
    ASSERT_EQ(options.filters.size(), 1u);
    EXPECT_EQ(options.filters[0].name, QStringLiteral("Images"));
    EXPECT_EQ(options.filters[0].extensions,
              (QStringList{"png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"}));
}

TEST(ReadImageFromClipboard, TakesTheFirstPictureAsPastedImage) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QByteArray png = encoded(solid(12, 9), "png");

    // Text and PNG bytes together: the PNG entry is the one read. The clipboard takes ownership of
    // the mime data.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("a caption"));
    data->setData(QStringLiteral("image/png"), png);
    clipboard->setMimeData(data);
    const auto record = QCoro::waitFor(readImageFromClipboard());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->name, "Pasted Image");
    // The record embeds the clipboard's PNG bytes unchanged.
    EXPECT_EQ(record->src, "data:image/png;base64," + png.toBase64().toStdString());
    EXPECT_EQ(QSize(record->naturalWidth, record->naturalHeight), QSize(12, 9));

    // Pixels alone are kept as a PNG.
    clipboard->setImage(solid(6, 4));
    const auto pixels = QCoro::waitFor(readImageFromClipboard());
    ASSERT_TRUE(pixels.has_value());
    // Bare pixels have no original bytes, so only the PNG prefix and the size can be checked.
    EXPECT_TRUE(pixels->src.starts_with("data:image/png;base64,"));
    EXPECT_EQ(QSize(pixels->naturalWidth, pixels->naturalHeight), QSize(6, 4));

    // Text, or a picture that does not decode, gives nothing and no message.
    clipboard->setText(QStringLiteral("just text"));
    EXPECT_FALSE(QCoro::waitFor(readImageFromClipboard()).has_value());
    auto* broken = new QMimeData;
    broken->setData(QStringLiteral("image/png"), "not a png");
    clipboard->setMimeData(broken);
    EXPECT_FALSE(QCoro::waitFor(readImageFromClipboard()).has_value());
    // Cleared so the broken entry does not reach later tests.
    clipboard->clear();
}

} // namespace
} // namespace quorvia::ui
