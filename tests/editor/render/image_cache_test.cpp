// SPDX-License-Identifier: MIT
#include "editor/render/image_cache.h"
#include "tests/editor/render/image_test_support.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/wait_until.h"

#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

using testing::base64Url;
using testing::encoded;
using testing::kBackground;
using testing::renderNodes;
using testing::waitUntil;

const QColor kTeal(0, 128, 128);

QImage solidPicture(int width, int height, const QColor& colour = kTeal) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::string pngUrl(int width, int height, const QColor& colour = kTeal) {
    return base64Url("image/png", encoded(solidPicture(width, height, colour), "png"));
}

// A PNG whose header claims the size but whose pixel data is empty: reading the header is
// cheap, decoding it would ask for width × height × 4 bytes.
std::string claimedPngUrl(std::uint32_t width, std::uint32_t height) {
    return base64Url("image/png", testing::claimedPng(width, height));
}

std::string svgUrl(const std::string& body) {
    return "data:image/svg+xml," +
           QByteArray::fromStdString(body).toPercentEncoding().toStdString();
}

const std::string kSvgRect = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                             "<rect width='20' height='10' fill='#008080'/></svg>";

TEST(DecodeImageSource, ReadsDataUrlsOfEachFormat) {
    const QImage picture = solidPicture(8, 6);
    const struct {
        const char* name;
        std::string src;
        QSize size;
    } cases[] = {
        {"png", pngUrl(8, 6), {8, 6}},
        {"jpeg", base64Url("image/jpeg", encoded(picture, "jpeg")), {8, 6}},
        // Qt writes no GIF; this is a 1 × 1 one of the teal colour.
        {"gif", "data:image/gif;base64,R0lGODlhAQABAIAAAACAgAAAACwAAAAAAQABAAACAkQBADs=", {1, 1}},
        {"webp", base64Url("image/webp", encoded(picture, "webp")), {8, 6}},
        {"bmp", base64Url("image/bmp", encoded(picture, "bmp")), {8, 6}},
        {"png, percent-encoded",
         "data:image/png," + encoded(picture, "png").toPercentEncoding().toStdString(),
         {8, 6}},
        {"png, base64 with line breaks and an upper-case scheme",
         "DATA:image/png;base64," +
             encoded(picture, "png").toBase64().insert(20, "\n ").toStdString(),
         {8, 6}},
        {"png sent under another type", base64Url("text/plain", encoded(picture, "png")), {8, 6}},
        // SVG is rendered at least 1024 pixels on its longer side, keeping its shape.
        {"svg", svgUrl(kSvgRect), {1024, 512}},
        {"svg in base64",
         base64Url("image/svg+xml", QByteArray::fromStdString(kSvgRect)),
         {1024, 512}},
        {"svg using its own parts",
         svgUrl("<svg xmlns='http://www.w3.org/2000/svg' "
                "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' height='10'>"
                "<defs><rect id='r' width='20' height='10' fill='#008080'/></defs>"
                "<use xlink:href='#r'/></svg>"),
         {1024, 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImageSource(c.src);
        ASSERT_TRUE(image.has_value()) << image.error();
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
        const QColor centre = image->pixelColor(image->width() / 2, image->height() / 2);
        EXPECT_LE(testing::channelDistance(centre, kTeal), 6); // jpeg is lossy
    }
}

TEST(DecodeImageSource, RefusesWhatItMustNotOpenOrCannotAfford) {
    const char* outside = "<svg xmlns='http://www.w3.org/2000/svg' "
                          "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' height='10'>";
    const struct {
        const char* name;
        std::string src;
    } cases[] = {
        {"a file", "file:///etc/hostname"},
        {"the web", "http://example.com/picture.png"},
        {"a relative path", "pictures/cat.png"},
        {"nothing", ""},
        {"no comma", "data:image/png;base64"},
        {"no data", "data:image/png;base64,"},
        {"bad base64", "data:image/png;base64,iVBORw0KGgo*&^%"},
        {"not an image", "data:text/plain,hello"},
        {"a format not offered", base64Url("image/tiff", encoded(solidPicture(4, 4), "tiff"))},
        {"wider than any source may be", claimedPngUrl(kMaxSourceSide + 1, 10)},
        {"more pixels than any source may have", claimedPngUrl(40000, 30000)},
        {"over the pixel limit, its pixels missing", claimedPngUrl(12000, 9000)},
        {"truncated pixels", claimedPngUrl(100, 100)},
        {"svg image from a file",
         svgUrl(std::string(outside) + "<image href='file:///etc/picture.png' width='20' "
                                       "height='10'/></svg>")},
        {"svg image from the web",
         svgUrl(std::string(outside) + "<image xlink:href = \"http://example.com/a.png\" "
                                       "width='20' height='10'/></svg>")},
        {"svg paint from another file",
         svgUrl(std::string(outside) + "<rect width='20' height='10' "
                                       "fill='url(other.svg#paint)'/></svg>")},
        {"svg style sheet import",
         svgUrl(std::string(outside) + "<style>@import 'theme.css';</style></svg>")},
        {"svg external entity",
         svgUrl("<!DOCTYPE svg [<!ENTITY secret SYSTEM 'file:///etc/passwd'>]>" +
                std::string(outside) + "<text>&secret;</text></svg>")},
        {"svg without a size", svgUrl("<svg xmlns='http://www.w3.org/2000/svg'/>")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeImageSource(c.src).has_value()) << c.name;
}

TEST(ImageCache, DecodesInTheBackgroundAndTellsListenersOnItsThread) {
    ImageCache cache;
    int calls = 0;
    const auto id = cache.addListener([&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++calls;
    });
    const std::string src = pngUrl(30, 20);
    EXPECT_FALSE(cache.status(src).has_value());
    EXPECT_TRUE(cache.image(src).isNull()); // the first look starts loading
    EXPECT_TRUE(cache.status(src).has_value());
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(cache.status(src), ImageCache::Status::Loaded);
    EXPECT_EQ(cache.image(src).size(), QSize(30, 20));

    // Known sources are not decoded again; a removed listener hears nothing more.
    EXPECT_EQ(cache.request(src), ImageCache::Status::Loaded);
    cache.removeListener(id);
    cache.request(pngUrl(5, 5));
    ASSERT_TRUE(cache.waitForPending(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(ImageCache, AdoptedPicturesAreHeldUntilRevealedAndNeverReplaceKnownOnes) {
    ImageCache cache;
    int calls = 0;
    cache.addListener([&] { ++calls; });
    const std::string src = pngUrl(30, 20);
    const ImageCache::HeldPicture held = cache.adopt(src, solidPicture(3, 2));
    ASSERT_NE(held.entry, nullptr);
    // Held: drawn as still decoding, and no decode is started for it.
    EXPECT_EQ(cache.request(src), ImageCache::Status::Loading);
    EXPECT_TRUE(cache.image(src).isNull());
    ASSERT_TRUE(cache.waitForPending(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.status(src), ImageCache::Status::Loading);

    // Revealed once the events queued before it have run, and announced.
    cache.revealSoon(held);
    EXPECT_EQ(cache.status(src), ImageCache::Status::Loading);
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.status(src), ImageCache::Status::Loaded);
    EXPECT_EQ(cache.image(src).size(), QSize(3, 2)); // taken as given, not decoded again
    EXPECT_EQ(calls, 1);

    // A source already known keeps what it has and holds nothing; a null picture is not taken.
    const std::string known = pngUrl(5, 5);
    cache.request(known);
    ASSERT_TRUE(cache.waitForPending(5000));
    EXPECT_EQ(cache.adopt(known, solidPicture(1, 1)).entry, nullptr);
    EXPECT_EQ(cache.image(known).size(), QSize(5, 5));
    const std::string other = pngUrl(6, 6);
    EXPECT_EQ(cache.adopt(other, QImage()).entry, nullptr);
    EXPECT_FALSE(cache.status(other).has_value());
    cache.revealSoon({}); // nothing held: nothing happens

    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2); // and the decode of `known`
}

// The repaint a widget asked for before the reveal still draws the picture as decoding: the
// frame that first shows an imported node draws only its outline.
TEST(ImageCache, ARevealComesAfterTheRepaintAskedForBeforeIt) {
    ImageCache cache;
    const std::string src = pngUrl(30, 20);
    std::vector<ImageCache::Status> seen;
    struct Probe : QWidget {
        std::function<void()> painted;
        void paintEvent(QPaintEvent*) override { painted(); }
    } probe;
    probe.painted = [&] { seen.push_back(*cache.status(src)); };
    probe.resize(40, 40);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    QCoreApplication::processEvents();
    seen.clear();

    const ImageCache::HeldPicture held = cache.adopt(src, solidPicture(3, 2));
    probe.update();
    cache.revealSoon(held);
    QCoreApplication::processEvents();
    probe.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector{ImageCache::Status::Loading, ImageCache::Status::Loaded}));
}

// A source is found again through any buffer holding its text, and a buffer that held it once
// and now holds another text (the document freed it and reused the memory) is not taken for it.
TEST(ImageCache, FindsASourceByItsTextWhateverBufferHoldsIt) {
    const std::string head = "data:image/png;base64,";
    const struct {
        const char* name;
        std::size_t length;
        std::size_t changedAt; // from the end
    } cases[] = {
        {"long, changed at the end", 200'000, 1},
        {"long, changed near the start", 200'000, 200'000 - head.size() - 3},
        {"short, changed in the middle", 3'000, 1'500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCache cache;
        std::string src = head + std::string(c.length - head.size(), 'A');
        cache.revealSoon(cache.adopt(src, solidPicture(3, 2)));
        QCoreApplication::processEvents();
        ASSERT_EQ(cache.status(src), ImageCache::Status::Loaded);
        EXPECT_EQ(cache.image(src).size(), QSize(3, 2)); // the same buffer again

        const std::string copy = src;
        EXPECT_EQ(cache.image(copy).size(), QSize(3, 2)); // the same text elsewhere

        const char* buffer = src.data();
        src[src.size() - c.changedAt] = 'B';
        ASSERT_EQ(src.data(), buffer);
        EXPECT_FALSE(cache.status(src).has_value()) << "another text in a known buffer";
        src.resize(src.size() - 4);
        ASSERT_EQ(src.data(), buffer);
        EXPECT_FALSE(cache.status(src).has_value()) << "a shorter text in a known buffer";
        EXPECT_EQ(cache.image(copy).size(), QSize(3, 2)); // the source itself is still known
    }
}

// The case the samples cannot tell apart: a freed buffer reused for a text that differs only
// between them. Forgetting the buffers when the document is replaced rules it out.
TEST(ImageCache, ForgottenBuffersAreComparedInFullAgain) {
    ImageCache cache;
    std::string src = "data:image/png;base64," + std::string(200'000, 'A');
    cache.revealSoon(cache.adopt(src, solidPicture(3, 2)));
    QCoreApplication::processEvents();
    ASSERT_EQ(cache.image(src).size(), QSize(3, 2));
    const std::string copy = src;

    cache.forgetBuffers();
    const char* buffer = src.data();
    src[164] = 'B'; // between the first two sampled words
    ASSERT_EQ(src.data(), buffer);
    EXPECT_FALSE(cache.status(src).has_value());
    EXPECT_EQ(cache.image(copy).size(), QSize(3, 2)); // the source itself is still known
}

TEST(ImageCache, FailuresAreFinalAndAnnounced) {
    ImageCache cache;
    int calls = 0;
    cache.addListener([&] { ++calls; });
    // Anything but a data URL fails on the spot, without a decode.
    EXPECT_EQ(cache.request("file:///etc/hostname"), ImageCache::Status::Failed);
    EXPECT_EQ(cache.request("data:image/png;base64,!!!"), ImageCache::Status::Loading);
    EXPECT_EQ(cache.request(claimedPngUrl(20000, 20000)), ImageCache::Status::Loading);
    ASSERT_TRUE(waitUntil([&] { return calls == 3; }));
    for (const std::string& src :
         {std::string("file:///etc/hostname"), std::string("data:image/png;base64,!!!"),
          claimedPngUrl(20000, 20000)}) {
        EXPECT_EQ(cache.status(src), ImageCache::Status::Failed);
        EXPECT_EQ(cache.request(src), ImageCache::Status::Failed);
        EXPECT_TRUE(cache.image(src).isNull());
    }
    ASSERT_TRUE(cache.waitForPending(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

TEST(ImageCache, WaitForPendingSettlesEveryDecodeWithoutAnEventLoop) {
    ImageCache cache;
    std::vector<std::string> sources;
    for (int i = 1; i <= 6; ++i)
        sources.push_back(pngUrl(100 * i, 50, QColor(i * 30, 0, 0)));
    sources.push_back("data:image/png;base64,####");
    for (const std::string& src : sources)
        cache.request(src);
    ASSERT_TRUE(cache.waitForPending(10000));
    for (std::size_t i = 0; i + 1 < sources.size(); ++i)
        EXPECT_EQ(cache.status(sources[i]), ImageCache::Status::Loaded);
    EXPECT_EQ(cache.status(sources.back()), ImageCache::Status::Failed);
}

TEST(ImageCache, CanGoAwayWhileDecoding) {
    int calls = 0;
    {
        ImageCache cache;
        cache.addListener([&] { ++calls; });
        cache.request(pngUrl(3000, 3000));
        cache.request(pngUrl(2000, 2000));
    }
    // Let the decodes finish and their notices arrive, if any were still to come.
    imageDecoderPool().waitForDone(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(ImageCache, ImageNodesShowTheirOutlineUntilThePictureHasLoaded) {
    const std::string good = pngUrl(4, 4);
    auto node = [](std::string src) {
        return Node{.type = NodeType::Image,
                    .x = 40,
                    .y = 40,
                    .width = 80,
                    .height = 60,
                    .src = std::move(src),
                    .naturalWidth = 4,
                    .naturalHeight = 4};
    };
    const QColor outline(50, 50, 50); // rgba(255,255,255,0.18) half over the background
    ImageCache cache;
    for (const std::string& src : {good, std::string("http://example.com/cat.png")}) {
        SCOPED_TRACE(src.substr(0, 30));
        const QImage first =
            renderNodes({node(src)}, [&](RenderInputs& in) { in.images = &cache; });
        EXPECT_LE(testing::channelDistance(first.pixelColor(39, 70), outline), 3);
        EXPECT_EQ(first.pixelColor(80, 70), kBackground);
    }
    ASSERT_TRUE(cache.waitForPending(5000));
    const QImage loaded = renderNodes({node(good)}, [&](RenderInputs& in) { in.images = &cache; });
    EXPECT_LE(testing::channelDistance(loaded.pixelColor(80, 70), kTeal), 2); // scaled to the box
    EXPECT_EQ(loaded.pixelColor(39, 70), kBackground);
    const QImage failed = renderNodes({node("http://example.com/cat.png")},
                                      [&](RenderInputs& in) { in.images = &cache; });
    EXPECT_EQ(failed.pixelColor(80, 70), kBackground);
    // Without a cache there is nothing to draw from.
    EXPECT_EQ(renderNodes({node(good)}).pixelColor(80, 70), kBackground);
}

} // namespace
} // namespace quorvia
