// SPDX-License-Identifier: MIT
// Placing a picture: its size, where it goes, its parent, name and selection, one undo step.
#include "editor/document/document_store.h"
#include "tests/support/test_document_store.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace quorvia {
namespace {

using Store = test::TestDocumentStore;
using Insert = DocumentStore::ImageInsert;

// The viewport size given to every insert. The middle-of-window cases count only 900 − 120 of its
// height.
constexpr ViewportSize kWindow{1440, 900};
const std::string kSrc = "data:image/png;base64,iVBORw0KGgo=";

// Without topLeft the picture goes to the middle of the window. Without a name it is named by its
// number.
Insert picture(double width, double height, std::optional<Point> topLeft = std::nullopt,
               std::optional<std::string> name = std::nullopt) {
    return {.src = kSrc,
            .naturalWidth = width,
            .naturalHeight = height,
            .topLeft = topLeft,
            .name = std::move(name)};
}

// Traced: 3000×1500 is capped at width 1200, and the 2:1 ratio gives 600. 800×600 is under the cap
// and is kept. The 5000×1 strip would scale to 0.24 tall but keeps 1 unit. The middle case puts
// the 800×600 box centred on (720, 390), giving (320, 90).
TEST(InsertImage, FitsThePictureAndPlacesItAtTheCornerOrInTheMiddleOfTheWindow) {
    const struct {
        const char* name;
        Insert image;
        Camera camera;
        Bounds box;
    } cases[] = {
        {"wide, at a corner", picture(3000, 1500, Point{10, 20}), {}, {10, 20, 1200, 600}},
        {"small, kept", picture(800, 600, Point{-5, 7}), {}, {-5, 7, 800, 600}},
        {"a strip keeps one unit", picture(5000, 1, Point{0, 0}), {}, {0, 0, 1200, 1}},
        // The middle of 1440 × (900 − 120) is (720, 390).
        {"the window's middle", picture(800, 600), {}, {320, 90, 800, 600}},
        // World point of (720, 390) is ((720 − 100) / 2, (390 + 50) / 2) = (310, 220).
        {"the window's middle, panned and zoomed",
         picture(200, 100),
         {100, -50, 2},
         {210, 170, 200, 100}},
    };
    // A fresh store for each case keeps earlier inserts from changing names, ids or order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        // A default Camera maps screen points to equal world points, as the unpanned middle case's
        // numbers show.
        store.setCamera({c.camera.x, c.camera.y, c.camera.zoom});
        const auto id = store.insertImage(c.image, kWindow);
        ASSERT_TRUE(id.has_value());
        const Node& image = store.at(*id);
        EXPECT_EQ(image.type, NodeType::Image);
        // The box is built from the node's x and y and its stored width and height. Both sizes
        // must be set, or the dereference fails.
        EXPECT_EQ((Bounds{image.x, image.y, *image.width, *image.height}), c.box);
        EXPECT_EQ(image.naturalWidth, c.image.naturalWidth);
        EXPECT_EQ(image.naturalHeight, c.image.naturalHeight);
        EXPECT_EQ(image.src, kSrc);
        EXPECT_EQ(image.rotation, 0);
        EXPECT_EQ(image.opacity, 1);
        EXPECT_TRUE(image.visible);
        EXPECT_FALSE(image.locked);
        EXPECT_TRUE(id->starts_with("image-"));
    }
}

// One store serves every case, so each later case also sees the images inserted before it. Those
// images take part in the sortOrder check.
TEST(InsertImage, GoesIntoTheFirstSelectedFrameElseOntoThePage) {
    Store store;
    const std::string page = store.state().document.activePageId;
    store.put(test::makeNode("frame", NodeType::Frame, page, {0, 0, 500, 500}, 7));
    store.put(test::makeNode("inside", NodeType::Rectangle, "frame", {0, 0, 10, 10}, 3));
    store.put(test::makeNode("rect", NodeType::Rectangle, page, {0, 0, 10, 10}, 8));
    const struct {
        const char* name;
        std::vector<std::string> selection;
        std::string parent;
    } cases[] = {
        {"a frame selected: its last child", {"rect", "frame"}, "frame"},
        {"a rectangle selected: the page", {"rect"}, page},
        {"nothing selected: the page", {}, page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.select(c.selection);
        const auto id = store.insertImage(picture(10, 10, Point{0, 0}), kWindow);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(store.at(*id).parentId, c.parent);
        // Starting at minus infinity lets any sortOrder pass when the parent has no other
        // children. A missing sortOrder counts as 0.
        double last = -std::numeric_limits<double>::infinity();
        for (const NodePtr& child : store.getChildren(c.parent))
            if (child->id != *id)
                last = std::max(last, child->sortOrder.value_or(0));
        EXPECT_GT(store.at(*id).sortOrder.value_or(0), last);
        // The selection is replaced by the new image alone, not extended.
        EXPECT_EQ(store.state().selectedIds, std::vector<std::string>{*id});
    }
}

// The name "" falls back to numbering, like a missing name. The number counts every image already
// present, including the named one, which gives "Image 3".
TEST(InsertImage, IsNamedAsGivenElseByItsNumberAndUndoesInOneStep) {
    Store store;
    const auto first = store.insertImage(picture(10, 10), kWindow);
    const auto named = store.insertImage(picture(10, 10, std::nullopt, "photo.final"), kWindow);
    const auto blank = store.insertImage(picture(10, 10, std::nullopt, ""), kWindow);
    ASSERT_TRUE(first && named && blank);
    EXPECT_EQ(store.at(*first).name, "Image 1");
    EXPECT_EQ(store.at(*named).name, "photo.final");
    EXPECT_EQ(store.at(*blank).name, "Image 3");

    // Each insert is its own history step. Undoing the last one removes only that image and brings
    // back the selection held before it, the named image.
    EXPECT_EQ(store.steps(), 3u);
    store.undo();
    EXPECT_FALSE(store.has(*blank));
    EXPECT_TRUE(store.has(*named));
    EXPECT_EQ(store.state().selectedIds, std::vector<std::string>{*named});
}

// Each refused case returns no id and leaves both the node count and the history length unchanged.
TEST(InsertImage, RefusesWhatItCannotPlace) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    Insert empty = picture(10, 10);
    empty.src.clear();
    const struct {
        const char* name;
        Insert image;
    } cases[] = {
        {"no source", empty},
        {"no width", picture(0, 10)},
        {"a size that is no number", picture(kNaN, 10)},
        {"a corner that is no point", picture(10, 10, Point{kNaN, 0})},
    };
    Store store;
    const std::size_t before = store.count();
    for (const auto& c : cases)
        EXPECT_FALSE(store.insertImage(c.image, kWindow).has_value()) << c.name;
    EXPECT_EQ(store.count(), before);
    EXPECT_EQ(store.steps(), 0u);

    // A store loaded with no nodes has no page to hold the picture, so the insert is refused.
    Store pageless;
    pageless.loadDocument({}, {}, {});
    EXPECT_FALSE(pageless.insertImage(picture(10, 10), kWindow).has_value());
}

} // namespace
} // namespace quorvia
