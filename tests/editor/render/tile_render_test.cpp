// SPDX-License-Identifier: MIT
// The tiled node layer must show exactly what a direct drawing of the view shows, and must
// redraw only what a pan or a change needs.
#include "editor/render/image_cache.h"
#include "editor/render/render_scene.h"
#include "editor/render/scene_change.h"
#include "editor/render/tile_raster.h"
#include "editor/render/tile_renderer.h"
#include "tests/editor/render/render_test_support.h"
#include "tests/support/numbers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {
namespace {
using test::kInfinity;
using test::kNaN;

std::string pngDataUrl() {
    QImage picture(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(x * 6, y * 8, 200, 255 - x * 2));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

Node shape(std::string id, NodeType type, Bounds box) {
    Node node;
    node.id = std::move(id);
    node.type = type;
    node.name = node.id;
    node.x = box.x;
    node.y = box.y;
    node.width = box.width;
    node.height = box.height;
    node.fill = "#3366CC";
    node.stroke = "#F2F2F2";
    node.strokeWidth = 2;
    return node;
}

// Every kind of node, many of them across tile seams (tiles are 256 device pixels).
std::vector<Node> mixedScene() {
    std::vector<Node> nodes;
    Node frame = shape("frame", NodeType::Frame, {30, 40, 560, 420});
    frame.fill = "#FFFFFF";
    frame.effects = Effects{DropShadow{true, 6, 10, 40, "rgba(0,0,0,0.5)"}};
    nodes.push_back(frame);
    Node blurred = shape("blurred", NodeType::Rectangle, {200, 200, 150, 120});
    blurred.cornerRadius = 24;
    blurred.fillGradient = FillGradient{"#FF0066", "#00CC99", 35};
    blurred.effects = Effects{DropShadow{true, -8, 12, 70, "rgba(20,0,80,0.6)"}};
    nodes.push_back(blurred);
    Node ellipse = shape("ellipse", NodeType::Ellipse, {240, 230, 90, 60});
    ellipse.rotation = 30;
    ellipse.opacity = 0.6;
    nodes.push_back(ellipse);
    Node star = shape("star", NodeType::Star, {480, 220, 100, 100});
    star.starPoints = 5;
    star.innerRadiusRatio = 0.4;
    nodes.push_back(star);
    Node polygon = shape("polygon", NodeType::Polygon, {500, 480, 90, 80});
    polygon.sides = 6;
    polygon.rotation = 12;
    nodes.push_back(polygon);
    Node vector = shape("vector", NodeType::Vector, {100, 500, 300, 120});
    vector.pathPoints = std::vector<VectorPoint>{{0, 60, std::nullopt, Point{40, -40}},
                                                 {150, 0, Point{-50, 0}, Point{50, 0}},
                                                 {300, 120, Point{-30, -60}, std::nullopt}};
    vector.closed = false;
    vector.strokeWidth = 6;
    vector.effects = Effects{DropShadow{true, 3, 3, 12, "#000000"}};
    nodes.push_back(vector);
    Node line;
    line.id = "line";
    line.type = NodeType::Line;
    line.x = 60;
    line.y = 250;
    line.x2 = 700;
    line.y2 = 260;
    line.stroke = "#FFCC00";
    line.strokeWidth = 3;
    line.lineStyle = "curved";
    line.curveOffsetY = -60;
    line.lineDash = "dashed";
    line.endEndpoint = "Triangle";
    line.startEndpoint = "Circle";
    nodes.push_back(line);
    Node text = shape("text", NodeType::Text, {230, 100, 300, 60});
    text.text = "Tiles meet here\nand here";
    text.fontSize = 22;
    text.fontFamily = "Inter, sans-serif";
    text.fontWeight = 600;
    text.fill = "#202020";
    text.lineHeight = 1.4;
    nodes.push_back(text);
    Node image = shape("image", NodeType::Image, {236, 300, 80, 60});
    image.src = pngDataUrl();
    image.rotation = -8;
    nodes.push_back(image);
    return nodes;
}

std::shared_ptr<const DrawList> sceneOf(const std::vector<Node>& nodes) {
    return std::make_shared<const DrawList>(makeDrawList(testing::pointers(nodes)));
}

QImage surfaceOf(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage directNodeLayer(const DrawList& list, const Camera& camera, double ratio, QSize size,
                       ImageCache* images, bool grid = false) {
    QImage image = surfaceOf(size);
    RenderInputs inputs;
    inputs.width = size.width() / ratio;
    inputs.height = size.height() / ratio;
    inputs.baseScale = ratio;
    inputs.camera = camera;
    inputs.drawList = &list;
    inputs.images = images;
    QPainter painter(&image);
    renderNodeLayer(painter, inputs);
    if (grid)
        renderPixelGrid(painter, inputs);
    return image;
}

struct Difference {
    int largest = 0;
    int pixels = 0;  // pixels that differ at all
    int overOne = 0; // pixels that differ by more than one level
    int surface = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference out;
    out.surface = a.width() * a.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = testing::channelDistance(a.pixelColor(x, y), b.pixelColor(x, y));
            out.largest = std::max(out.largest, d);
            out.pixels += d > 0 ? 1 : 0;
            out.overOne += d > 1 ? 1 : 0;
        }
    return out;
}

// Qt steps gradients and resampled pictures pixel by pixel from the start of each span it
// fills; a tile's spans start at its edge, so the last bit of those steps can round the other
// way: one level inside gradients and pictures, two at a turned picture's edge where it
// crosses a seam (measured: at most 17 such pixels in these views, under 0.3 % differing at
// all). Shapes, strokes, dashes, text and shadows agree exactly.
void expectSamePicture(const QImage& tiled, const QImage& direct) {
    const Difference d = compare(tiled, direct);
    EXPECT_LE(d.largest, 2);
    EXPECT_LE(d.overOne, 20);
    EXPECT_LE(d.pixels, d.surface / 200);
}

// Pictures decoded, so that both drawings see them.
class TiledPicture : public ::testing::Test {
protected:
    void SetUp() override {
        nodes_ = mixedScene();
        for (const Node& node : nodes_)
            if (node.src)
                images_.request(*node.src);
        ASSERT_TRUE(images_.waitForPending(10000));
        QCoreApplication::processEvents();
    }

    // Draws the view through a fresh renderer, waiting for nothing in the background.
    QImage tiled(const Camera& camera, double ratio, QSize size, bool grid) {
        TileRenderer renderer(&images_);
        renderer.setScene(sceneOf(nodes_));
        QImage image = surfaceOf(size);
        renderer.paintNodeLayer(image, camera, ratio, grid);
        EXPECT_TRUE(renderer.lastFrame().tiled);
        EXPECT_FALSE(renderer.lastFrame().preview);
        return image;
    }

    std::vector<Node> nodes_;
    ImageCache images_;
};

struct ViewCase {
    const char* name;
    Camera camera;
    double ratio;
    bool grid = false;
};

TEST_F(TiledPicture, MatchesTheDirectDrawingOfTheView) {
    // Cameras on the 1/1024-pixel grid the tiles keep, so that both draw the same positions.
    const ViewCase cases[] = {
        {"zoom 1", {-13, 7, 1}, 1},
        {"zoom 0.37, fractional pan", {20.25, -3.5, 0.37}, 1},
        {"zoom 2.5 at ratio 2", {-300, -250, 2.5}, 2},
        {"zoom 1 at ratio 1.5", {11.5, 4, 1}, 1.5},
        {"pixel grid at zoom 4", {-150.5, -80, 4}, 1, true},
        {"pixel grid at zoom 0.5 and ratio 2", {3, 5, 0.5}, 2, true},
    };
    const auto list = sceneOf(nodes_);
    for (const ViewCase& view : cases) {
        SCOPED_TRACE(view.name);
        const QSize size(static_cast<int>(700 * view.ratio), static_cast<int>(560 * view.ratio));
        const QImage direct =
            directNodeLayer(*list, view.camera, view.ratio, size, &images_, view.grid);
        expectSamePicture(tiled(view.camera, view.ratio, size, view.grid), direct);
    }
}

TEST_F(TiledPicture, WholeFramesInParallelTilesMatchTheDirectFrame) {
    const auto list = sceneOf(nodes_);
    RenderInputs inputs;
    inputs.width = 650;
    inputs.height = 500;
    inputs.camera = {-7.3, 12.9, 0.83}; // any camera: these tiles are not kept
    inputs.drawList = list.get();
    inputs.images = &images_;
    inputs.showGrid = true;
    inputs.selectedIds = std::span<const std::string>();
    QImage direct = surfaceOf({650, 500});
    {
        QPainter painter(&direct);
        renderScene(painter, inputs);
    }
    QImage tiledFrame = surfaceOf({650, 500});
    renderSceneTiled(tiledFrame, inputs);
    expectSamePicture(tiledFrame, direct);
}

TEST_F(TiledPicture, BandsDrawnOnThreadsMatchTheWholeNodeLayer) {
    const auto list = sceneOf(nodes_);
    const ViewCase cases[] = {
        {"zoom 1", {-13, 7, 1}, 1},
        {"zoom 0.83, fractional pan", {-7.3, 12.9, 0.83}, 1},
        {"zoom 2.5 at ratio 2", {-300, -250, 2.5}, 2},
        {"zoom 4.3 with the pixel grid", {-700.25, -810.5, 4.3}, 1, true},
        {"zoom 0.5 with the pixel grid at ratio 2", {40.5, 21, 0.5}, 2, true},
    };
    for (const ViewCase& view : cases) {
        SCOPED_TRACE(view.name);
        const QSize size(static_cast<int>(650 * view.ratio), static_cast<int>(500 * view.ratio));
        RenderInputs inputs;
        inputs.width = 650;
        inputs.height = 500;
        inputs.baseScale = view.ratio;
        inputs.camera = view.camera;
        inputs.drawList = list.get();
        inputs.images = &images_;
        inputs.showGrid = view.grid;
        QImage banded = surfaceOf(size);
        {
            QPainter painter(&banded);
            ASSERT_TRUE(renderNodeLayerInBands(painter, inputs, 3));
        }
        expectSamePicture(
            banded, directNodeLayer(*list, view.camera, view.ratio, size, &images_, view.grid));
    }
}

TEST_F(TiledPicture, BandsAreNotUsedWhereTheyCannotMatch) {
    const auto list = sceneOf(nodes_);
    RenderInputs inputs;
    inputs.width = 650;
    inputs.height = 500;
    inputs.drawList = list.get();
    const auto bandsOn = [&](QImage image, const std::function<void(QPainter&)>& prepare = {}) {
        QPainter painter(&image);
        if (prepare)
            prepare(painter);
        return renderNodeLayerInBands(painter, inputs, 3);
    };
    EXPECT_TRUE(bandsOn(surfaceOf({650, 500})));
    EXPECT_FALSE(bandsOn(surfaceOf({650, 500}).convertToFormat(QImage::Format_RGB32)));
    EXPECT_FALSE(bandsOn(surfaceOf({700, 500}))) << "a surface larger than the layer";
    EXPECT_FALSE(bandsOn(surfaceOf({650, 500}),
                         [](QPainter& painter) { painter.setClipRect(0, 0, 100, 100); }));
    inputs.height = 200;
    EXPECT_FALSE(bandsOn(surfaceOf({650, 200}))) << "too few rows to share out";
}

class TileReuse : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&renderer_, &TileRenderer::tilesArrived, [this] { ++arrivals_; });
        for (const Node& node : nodes_)
            if (node.src)
                images_.request(*node.src);
        ASSERT_TRUE(images_.waitForPending(10000));
        QCoreApplication::processEvents();
    }

    static constexpr QSize kSize{1024, 768}; // 4 × 3 tiles when aligned

    void paint(const Camera& camera) {
        surface_ = surfaceOf(kSize);
        renderer_.paintNodeLayer(surface_, camera, 1);
    }
    void settleBackground() {
        renderer_.waitForBackground();
        QCoreApplication::processEvents();
    }
    void expectDirect(const Camera& camera) {
        expectSamePicture(surface_, directNodeLayer(*scene_, camera, 1, kSize, &images_));
    }

    std::vector<Node> nodes_ = mixedScene();
    std::shared_ptr<const DrawList> scene_ = sceneOf(nodes_);
    ImageCache images_;
    int arrivals_ = 0;
    TileRenderer renderer_{&images_};
    QImage surface_;
};

TEST_F(TileReuse, ANewViewIsDrawnDirectlyAndItsTilesFollowInTheBackground) {
    renderer_.setScene(scene_);
    renderer_.setNewViewsDrawnDirectly(true);
    const Camera camera{-40, -25, 1};
    paint(camera);
    EXPECT_TRUE(renderer_.lastFrame().direct);
    EXPECT_EQ(renderer_.lastFrame().tilesShown, 0);
    EXPECT_GT(renderer_.lastFrame().tilesQueued, 0);
    expectDirect(camera);

    settleBackground();
    EXPECT_GT(arrivals_, 0);
    paint(camera);
    EXPECT_FALSE(renderer_.lastFrame().direct) << "its tiles have arrived";
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 0);
    EXPECT_GT(renderer_.lastFrame().tilesShown, 0);
    expectDirect(camera);

    // A short pan keeps most tiles: only those coming into view are drawn.
    paint({camera.x - 100, camera.y, 1});
    EXPECT_FALSE(renderer_.lastFrame().direct);
    EXPECT_GT(renderer_.lastFrame().tilesShown, renderer_.lastFrame().tilesDrawn);
}

// Frames of a view drawn directly come often before its tiles do (the window repaints for many
// reasons): they show the same picture without drawing it again, until the scene changes.
TEST_F(TileReuse, AViewDrawnDirectlyIsShownAgainUntilItsTilesComeOrTheSceneChanges) {
    renderer_.setScene(scene_);
    renderer_.setNewViewsDrawnDirectly(true);
    const Camera camera{-40, -25, 1};
    paint(camera);
    ASSERT_TRUE(renderer_.lastFrame().direct);

    paint(camera); // no tile has arrived: the event loop has not run
    EXPECT_FALSE(renderer_.lastFrame().direct);
    EXPECT_TRUE(renderer_.lastFrame().directAgain);
    EXPECT_GT(renderer_.lastFrame().tilesQueued, 0);
    expectDirect(camera);

    paint({camera.x + 1, camera.y, 1}); // another view is drawn for itself
    EXPECT_TRUE(renderer_.lastFrame().direct);
    EXPECT_FALSE(renderer_.lastFrame().directAgain);
    expectDirect({camera.x + 1, camera.y, 1});

    paint(camera);
    for (Node& node : nodes_)
        if (node.id == "star")
            node.x += 20;
    scene_ = sceneOf(nodes_);
    renderer_.setScene(scene_);
    paint(camera);
    EXPECT_FALSE(renderer_.lastFrame().directAgain) << "the scene changed";
    expectDirect(camera);
    settleBackground();
}

TEST_F(TileReuse, APanDrawsOnlyTheTilesComingIntoView) {
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 12);
    EXPECT_EQ(renderer_.lastFrame().tilesShown, 12);

    // The tiles around the view were drawn in the background meanwhile.
    settleBackground();
    paint({-40, 0, 1});
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 0);
    EXPECT_EQ(renderer_.lastFrame().tilesShown, 15);
    expectDirect({-40, 0, 1});

    // Without the background's help only the new column is drawn.
    paint({-1040, 0, 1});
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 12);
    settleBackground();
    paint({-1080, 0, 1});
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 0);
    expectDirect({-1080, 0, 1});
}

TEST_F(TileReuse, AChangeRedrawsTilesOnlyWhereItsNodeReachedBeforeAndAfter) {
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    settleBackground();

    // The star (480…580, 220…320) moves within tile (1…2, 0…1) to the right by 20.
    for (Node& node : nodes_)
        if (node.id == "star")
            node.x += 20;
    scene_ = sceneOf(nodes_);
    // Every record is new but only the star differs: the four tiles it reaches are redrawn
    // just where it was and is.
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 0);
    EXPECT_EQ(renderer_.lastFrame().tilesRepaired, 4);
    expectDirect({0, 0, 1});

    // A change reaching over half a tile draws it whole.
    for (Node& node : nodes_)
        if (node.id == "frame")
            node.fill = "#FF0000";
    scene_ = sceneOf(nodes_);
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    EXPECT_GT(renderer_.lastFrame().tilesDrawn, 4);
    expectDirect({0, 0, 1});
}

TEST_F(TileReuse, AZoomShowsTheOldTilesScaledUntilTheNewOnesArrive) {
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    settleBackground();

    paint({0, 0, 0.5});
    EXPECT_TRUE(renderer_.lastFrame().preview);
    EXPECT_EQ(renderer_.lastFrame().tilesDrawn, 0);
    EXPECT_GT(renderer_.lastFrame().tilesQueued, 0);
    // Not blank: the scaled white frame shows where it lies at the new zoom.
    EXPECT_EQ(surface_.pixelColor(40, 40), QColor(Qt::white));

    settleBackground();
    EXPECT_GT(arrivals_, 0);
    paint({0, 0, 0.5});
    EXPECT_FALSE(renderer_.lastFrame().preview);
    expectDirect({0, 0, 0.5});
}

TEST_F(TileReuse, WorkThatWentStaleInTheBackgroundIsThrownAway) {
    renderer_.setScene(scene_);
    paint({0, 0, 1});
    settleBackground();
    paint({0, 0, 0.5}); // queues the new zoom's tiles

    // The frame turns red before those tiles are taken in.
    for (Node& node : nodes_)
        if (node.id == "frame")
            node.fill = "#FF0000";
    scene_ = sceneOf(nodes_);
    renderer_.setScene(scene_);
    settleBackground();
    paint({0, 0, 0.5});
    settleBackground();
    paint({0, 0, 0.5});
    EXPECT_FALSE(renderer_.lastFrame().preview);
    expectDirect({0, 0, 0.5});
    EXPECT_EQ(surface_.pixelColor(40, 40), QColor(Qt::red));
}

// The mixed scene at zoom 1, its tiles drawn while its picture was still decoding; the
// picture (236…316, 300…360, turned a little, in the first tile column) has decoded since.
struct TileRendererPictures : ::testing::Test {
    void SetUp() override {
        renderer.setScene(scene);
        paint();
        settle();
        ASSERT_TRUE(images.waitForPending(10000));
        QCoreApplication::processEvents();
    }
    void paint(Camera camera = {0, 0, 1}) { renderer.paintNodeLayer(surface, camera, 1); }
    void settle() {
        renderer.waitForBackground();
        QCoreApplication::processEvents();
    }
    QImage whole() { return directNodeLayer(*scene, {0, 0, 1}, 1, {1024, 768}, &images); }

    ImageCache images;
    TileRenderer renderer{&images};
    std::shared_ptr<const DrawList> scene = sceneOf(mixedScene());
    QImage surface = surfaceOf({1024, 768});
};

TEST_F(TileRendererPictures, PicturesThatArriveAreDrawnInTheBackgroundOverTheTilesOnShow) {
    paint();
    const QImage outline = surface.copy();
    renderer.imagesChanged();

    // The frame right after draws nothing itself: the tiles showing the outline stay.
    paint();
    EXPECT_EQ(renderer.lastFrame().tilesDrawn, 0);
    EXPECT_EQ(renderer.lastFrame().tilesRepaired, 0);
    EXPECT_GE(renderer.lastFrame().tilesQueued, 1);
    EXPECT_LE(renderer.lastFrame().tilesQueued, 2);
    expectSamePicture(surface, outline);

    int arrived = 0;
    QObject::connect(&renderer, &TileRenderer::tilesArrived, [&] { ++arrived; });
    settle();
    EXPECT_GE(arrived, 1);
    paint();
    EXPECT_EQ(renderer.lastFrame().tilesQueued, 0);
    expectSamePicture(surface, whole());
}

TEST_F(TileRendererPictures, AnOutdatedTileIsDrawnAgainWhenItComesBackIntoView) {
    // Far away when the picture arrives: the old tiles are kept, and nothing queues them.
    paint({-20000, 0, 1});
    renderer.imagesChanged();
    settle();
    paint();
    settle();
    paint();
    expectSamePicture(surface, whole());
}

TEST(TileRendererMemory, StaysWithinItsBudget) {
    constexpr std::size_t kTileBytes = std::size_t{kTileSize} * kTileSize * 4;
    TileRenderer renderer(nullptr, 5 * kTileBytes);
    renderer.setScene(sceneOf(mixedScene()));
    QImage surface = surfaceOf({1024, 768});
    for (int step = 0; step < 6; ++step) {
        renderer.paintNodeLayer(surface, {-300.0 * step, 0, 1}, 1);
        renderer.waitForBackground();
        QCoreApplication::processEvents();
        EXPECT_LE(renderer.cache().bytes(), 5 * kTileBytes);
    }
}

TEST(TileRendererBadInput, DamagedNodesAndCamerasNeitherInvalidateAllNorGrowTheCache) {
    TileRenderer renderer(nullptr);
    std::vector<Node> nodes = mixedScene();
    renderer.setScene(sceneOf(nodes));
    QImage surface = surfaceOf({512, 512});
    renderer.paintNodeLayer(surface, {0, 0, 1}, 1);
    renderer.waitForBackground();
    QCoreApplication::processEvents();
    const std::size_t cached = renderer.cache().size();

    Node enormous = shape("enormous", NodeType::Rectangle, {-1e300, -1e300, 2e300, 2e300});
    Node infinite = shape("infinite", NodeType::Rectangle, {kInfinity, 0, 10, 10});
    Node notANumber = shape("nan", NodeType::Ellipse, {0, 0, kNaN, 10});
    nodes.push_back(infinite);
    nodes.push_back(notANumber);
    renderer.setScene(sceneOf(nodes));
    // Nodes that draw nothing change nothing.
    EXPECT_EQ(renderer.cache().size(), cached);

    nodes.push_back(enormous);
    renderer.setScene(sceneOf(nodes));
    renderer.paintNodeLayer(surface, {0, 0, 1}, 1);
    EXPECT_EQ(renderer.lastFrame().tilesDrawn, 4);
    EXPECT_LE(renderer.cache().size(), cached);

    // A camera beyond what tiles can address is drawn directly.
    renderer.paintNodeLayer(surface, {1e300, 0, 1}, 1);
    EXPECT_FALSE(renderer.lastFrame().tiled);
    renderer.paintNodeLayer(surface, {0, 0, kNaN}, 1);
    EXPECT_FALSE(renderer.lastFrame().tiled);
}

} // namespace
} // namespace quorvia
