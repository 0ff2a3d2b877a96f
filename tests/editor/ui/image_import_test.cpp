// SPDX-License-Identifier: MIT
// Pictures entering the document through the real editor window: File → "Import Image…", the
// paste command, files dropped on the canvas and "Replace image…" in the properties panel.
#include "editor/render/image_cache.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/properties_panel.h"
#include "editor/ui/property_section.h"
#include "editor/ui/side_panels.h"
#include "tests/editor/render/image_test_support.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace quorvia::ui::test {
namespace {

using quorvia::testing::encoded;

// Brings pictures into the document by each route a user has on the fixture's editor window: the
// File menu import, paste, a drop on the canvas and the properties panel's replace button. Each
// test checks the resulting node's name, natural size, fitted box, selection, undo history and the
// file's dirty flag. The ImageImport fixture writes real picture files under the fixture's path()
// and answers the open dialog through the scripted dialogs. It clears the system clipboard around
// each test. Imports finish asynchronously, so tests wait for an image count or a toast, or wait a
// fixed moment where they must show that nothing happened.
QImage solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

// Turns a node into a Bounds, reading a missing width or height as 0 so the comparison fails with
// a value instead of touching an empty optional.
Bounds boxOf(const Node& node) {
    return {node.x, node.y, node.width.value_or(0), node.height.value_or(0)};
}

class ImageImport : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Cleared before each test so a paste only finds what the test itself puts on the system
        // clipboard.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        // Cleared again before the base teardown so no picture is left on the clipboard for the
        // next test.
        QGuiApplication::clipboard()->clear();
        EditorFixture::TearDown();
    }

    // A failed open is flagged, but the path is still returned so the dialog answer or drop that
    // uses it still runs.
    QString write(const char* name, const QByteArray& bytes) {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }
    // A real PNG file of a known size, so the import has a natural size to report.
    QString png(const char* name, int width, int height) {
        return write(name, encoded(solid(width, height), "png"));
    }

    // Every Image node in the document, in the order the node map yields them.
    std::vector<NodePtr> images() const {
        std::vector<NodePtr> found;
        for (const auto& [id, node] : doc().state().document.nodes)
            if (node->type == NodeType::Image)
                found.push_back(node);
        return found;
    }
    // The only image once exactly `count` are there.
    bool waitForImages(std::size_t count) {
        return waitUntil([&] { return images().size() == count; });
    }
    std::optional<Toast> toast() const { return ui().state().toast; }

    // Opens the File menu and clicks the row, which asks the scripted open dialog for a file.
    void importFromMenu() { clickRow(openMenu(FileMenu), QStringLiteral("Import Image…")); }

    CanvasView* canvas() const { return screen()->canvas(); }
    // Drags something over the canvas and drops it there, as far as the canvas takes it: only
    // a drag that carries files is accepted (as a copy), and only that one can be dropped.
    void drop(const QList<QUrl>& urls, QPoint at, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &enter);
        EXPECT_EQ(enter.isAccepted(), data.hasUrls());
        if (!enter.isAccepted())
            return;
        // Of the copy and move actions offered, the canvas must settle on copy.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &event);
        EXPECT_TRUE(event.isAccepted());
    }
    // The world point under a canvas position.
    Point worldAt(QPoint at) const {
        // Uses the current camera, so call it before anything moves the camera; the dropped
        // picture should be centred on this point.
        return screenToWorld({double(at.x()), double(at.y())}, doc().state().document.camera);
    }
};

TEST_F(ImageImport, MenuImportPlacesTheFittedPictureInTheMiddleOfTheWindow) {
    // An offset of (40, −20) at zoom 2 moves the window's middle away from the world origin, so
    // the expected centre has to go through the camera.
    doc().setCamera({.x = 40, .y = -20, .zoom = 2});
    // The name has two dots, so the node name shows that only the last extension is cut.
    dialogs.answerOpen(png("photo.final.png", 3000, 1500));
    importFromMenu();
    ASSERT_TRUE(waitForImages(1));

    const Node& image = *images()[0];
    EXPECT_EQ(image.name, "photo.final");
    // The natural size stays 3000 × 1500 while the box below is fitted to 1200 × 600, centred on
    // the point worked out next.
    EXPECT_EQ(image.naturalWidth, 3000);
    EXPECT_EQ(image.naturalHeight, 1500);
    // The window is 1440 × 900: its middle below the chrome is (720, 390) on screen, the world
    // point ((720 − 40) / 2, (390 + 20) / 2) = (340, 205).
    EXPECT_EQ(boxOf(image), (Bounds{340 - 600, 205 - 300, 1200, 600}));
    EXPECT_EQ(image.parentId, activePage());
    EXPECT_EQ(doc().state().selectedIds, std::vector<std::string>{image.id});
    // The picture is embedded in the document as a base64 data URL.
    EXPECT_TRUE(image.src->starts_with("data:image/png;base64,"));
    EXPECT_TRUE(file().state().dirty);
    EXPECT_FALSE(toast());

    ASSERT_EQ(dialogs.openCalls().size(), 1u);
    EXPECT_EQ(dialogs.openCalls()[0].filters.at(0).name, QStringLiteral("Images"));
    // Decoded once, while it was read: the canvas has it at hand once the node is on show.
    EXPECT_TRUE(
        waitUntil([&] { return ctx().images.status(*image.src) == ImageCache::Status::Loaded; }));
}

TEST_F(ImageImport, AFailedOrCancelledMenuImportChangesNothing) {
    // Each case is one menu import: a cancelled dialog, a file of the eight PNG signature bytes
    // plus ten bytes of text (hence the length 18), and a PNG that claims 100000 × 100000. The
    // last two must end in the same error toast.
    const struct {
        const char* name;
        std::optional<QString> answer;
        std::optional<std::string> toast;
    } cases[] = {
        {"cancelled", std::nullopt, std::nullopt},
        {"corrupt", write("broken.png", QByteArray("\x89PNG\r\n\x1A\nnot really", 18)),
         "Could not import image: Could not read image: Failed to decode image"},
        {"refused bomb", write("bomb.png", quorvia::testing::claimedPng(100000, 100000)),
         "Could not import image: Could not read image: Failed to decode image"},
    };
    // Taken once: every case must leave the node count where it started.
    const std::size_t before = nodeCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so a toast from the previous case cannot satisfy this case's wait.
        ui().clearToast();
        // Remembered so the cancelled case can wait for its own dialog call.
        const std::size_t asked = dialogs.openCalls().size();
        dialogs.answerOpen(c.answer);
        importFromMenu();
        if (c.toast) {
            ASSERT_TRUE(waitUntil([&] { return toast().has_value(); }));
            EXPECT_EQ(toast()->text, *c.toast);
            EXPECT_EQ(toast()->variant, ToastVariant::Error);
        } else {
            ASSERT_TRUE(waitUntil([&] { return dialogs.openCalls().size() == asked + 1; }));
            // A cancel has nothing to wait for, so any stray asynchronous work gets 50 ms to show
            // up before the test asserts that none did.
            QTest::qWait(50);
            EXPECT_FALSE(toast());
        }
        EXPECT_EQ(nodeCount(), before);
        EXPECT_FALSE(file().state().dirty);
        // An empty history shows the failed import recorded no step at all.
        EXPECT_TRUE(doc().state().past.empty());
    }
}

TEST_F(ImageImport, TwoImportsStartedTogetherEachMakeTheirNode) {
    dialogs.answerOpen(png("a.png", 40, 30));
    dialogs.answerOpen(png("b.png", 50, 20));
    // Both answers are queued and the second click follows the first without waiting, so the two
    // reads overlap.
    importFromMenu();
    importFromMenu();
    ASSERT_TRUE(waitForImages(2));
    std::vector<std::string> names;
    for (const NodePtr& image : images())
        names.push_back(image->name);
    // Sorted because the order in which the two imports finish is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ImageImport, PasteTakesCopiedNodesFirstThenACopiedFileThenTheClipboardsPicture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A picture is already on the system clipboard, yet the first paste must still prefer the
    // internal copy.
    clipboard->setImage(solid(300, 200));

    // Nodes copied inside the editor win over the picture.
    const std::string rect = addRectangle(0, 0);
    doc().setSelectedIds({rect});
    press(Qt::Key_C, Qt::ControlModifier);
    // Set again after Cmd+C so that, whatever the copy wrote there, the clipboard holds a picture
    // when Cmd+V arrives.
    clipboard->setImage(solid(300, 200));
    press(Qt::Key_V, Qt::ControlModifier);
    // Gives a wrongly started picture paste 100 ms to add a node before the test checks that none
    // exists.
    QTest::qWait(100);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(node(doc().state().selectedIds.at(0)).name, node(rect).name + " copy");

    // With the internal clipboard empty, the picture pastes as "Pasted Image" in the middle of
    // the window (camera at the origin: (720, 390)).
    doc().clearSelection();
    // Cmd+C with nothing selected is what leaves the internal clipboard empty here.
    press(Qt::Key_C, Qt::ControlModifier);
    clipboard->setImage(solid(300, 200));
    // Marked saved first, so the dirty flag checked below can only come from the paste.
    file().markSaved(path("d.quorvia").toStdString(), "d");
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForImages(1));
    const Node& pasted = *images()[0];
    EXPECT_EQ(pasted.name, "Pasted Image");
    // 300 × 200 keeps its size; centred on (720, 390), its top-left is (720 − 150, 390 − 100) =
    // (570, 290).
    EXPECT_EQ(boxOf(pasted), (Bounds{570, 290, 300, 200}));
    EXPECT_TRUE(file().state().dirty);

    // A picture file copied in a file manager pastes under its own name, centred on the canvas.
    auto* copied = new QMimeData;
    copied->setUrls({QUrl::fromLocalFile(png("copied.png", 80, 60))});
    clipboard->setMimeData(copied);
    // Read before the paste; the new picture's box must be centred on this world point.
    const Point centre = canvas()->viewportCentreWorld();
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForImages(2));
    const NodePtr named = images()[1];
    EXPECT_EQ(named->name, "copied");
    // 80 × 60 keeps its size, so the top-left is the centre minus (40, 30).
    EXPECT_EQ(boxOf(*named), (Bounds{centre.x - 40, centre.y - 30, 80, 60}));
}

TEST_F(ImageImport, ADroppedPictureIsCentredOnTheDropPointAndOtherDropsDoNothing) {
    // Zoom 0.5 and an offset make the screen-to-world step matter for where the drop lands.
    doc().setCamera({.x = 15, .y = 25, .zoom = 0.5});
    const QPoint at(200, 150);
    const Point world = worldAt(at);
    drop({QUrl::fromLocalFile(png("big.png", 4000, 2000))}, at);
    ASSERT_TRUE(waitForImages(1));
    const Node& image = *images()[0];
    // 4000 × 2000 fits to 1200 × 600 and is centred on the drop point's world position, so the
    // top-left is that point minus (600, 300).
    EXPECT_EQ(boxOf(image), (Bounds{world.x - 600, world.y - 300, 1200, 600}));
    EXPECT_EQ(image.name, "big");
    EXPECT_TRUE(file().state().dirty);

    // A text file, a PDF, a broken picture, a web address and plain text: taken, nothing made,
    // nothing said.
    const std::size_t before = nodeCount();
    // Taken after the successful drop, so each failed drop below must leave both counts unchanged.
    const std::size_t steps = doc().state().past.size();
    drop({QUrl::fromLocalFile(write("notes.txt", "hello"))}, at);
    drop({QUrl::fromLocalFile(write("paper.pdf", "%PDF-1.4"))}, at);
    drop({QUrl::fromLocalFile(write("broken.png", "not a png"))}, at);
    // A web address is still a drag carrying URLs, so it is accepted, yet it must make no node.
    drop({QUrl(QStringLiteral("https://example.com/a.png"))}, at);
    // Text alone is refused at the enter event, so no drop event is sent.
    drop({}, at, QStringLiteral("some text"));
    // Failed drops report nothing, so wait a fixed 200 ms before checking that nothing arrived.
    QTest::qWait(200);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_EQ(doc().state().past.size(), steps);
    EXPECT_FALSE(toast());
}

TEST_F(ImageImport, ReplaceImageRewritesTheFocusedImageInOneStep) {
    dialogs.answerOpen(png("first.png", 800, 600));
    importFromMenu();
    ASSERT_TRUE(waitForImages(1));
    const std::string id = images()[0]->id;
    // Moves and rotates the image in one recorded step, so the replace can be checked for keeping
    // position and rotation.
    doc().updateNodeWithHistory(id, [] {
        NodePatch patch;
        patch.x.set(11);
        patch.y.set(22);
        patch.rotation.set(30);
        return patch;
    }());
    // A successful replace must add exactly one step to this count.
    const std::size_t steps = doc().state().past.size();

    auto* panel = screen()->findChild<PropertiesPanel*>();
    ASSERT_NE(panel, nullptr);
    auto* replace = panel->section(QStringLiteral("imageSection"))
                        ->findChild<QPushButton*>(QStringLiteral("replaceImage"));
    ASSERT_NE(replace, nullptr);
    // Waits until the image section shows the button for the imported image, which is selected.
    ASSERT_TRUE(waitUntil([&] { return replace->isVisible(); }));
    EXPECT_EQ(replace->text(), QStringLiteral("Replace image…"));

    // A cancel and a broken file change nothing and say nothing.
    dialogs.answerOpen(std::nullopt);
    dialogs.answerOpen(write("broken.png", "not a png"));
    // The two clicks take the two queued answers in turn: a cancel, then a file that does not
    // decode.
    QTest::mouseClick(replace, Qt::LeftButton);
    QTest::mouseClick(replace, Qt::LeftButton);
    // Three open calls in all: one for the import and one for each replace click.
    ASSERT_TRUE(waitUntil([&] { return dialogs.openCalls().size() == 3; }));
    // Neither failure says anything, so the test waits 100 ms before checking that nothing
    // changed.
    QTest::qWait(100);
    EXPECT_EQ(doc().state().past.size(), steps);
    EXPECT_EQ(node(id).name, "first");
    EXPECT_FALSE(toast());

    dialogs.answerOpen(png("second.png", 2400, 600));
    QTest::mouseClick(replace, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return node(id).name == "second"; }));
    const Node& replaced = node(id);
    EXPECT_EQ(replaced.naturalWidth, 2400);
    EXPECT_EQ(replaced.naturalHeight, 600);
    // 2400 × 600 fits to 1200 × 300; the top-left stays at (11, 22) from the earlier move, and
    // only the size follows the new picture.
    EXPECT_EQ(boxOf(replaced), (Bounds{11, 22, 1200, 300}));
    EXPECT_EQ(replaced.rotation, 30);
    EXPECT_EQ(doc().state().past.size(), steps + 1);
    // The label shows the new natural size, not the fitted box.
    auto* sourceSize = panel->findChild<QLabel*>(QStringLiteral("imageSourceSize"));
    ASSERT_NE(sourceSize, nullptr);
    EXPECT_EQ(sourceSize->text(), QStringLiteral("2400 × 600"));
    EXPECT_TRUE(waitUntil(
        [&] { return ctx().images.status(*node(id).src) == ImageCache::Status::Loaded; }));

    // One undo takes back the whole replace: the name and the natural size return together.
    doc().undo();
    EXPECT_EQ(node(id).name, "first");
    EXPECT_EQ(node(id).naturalWidth, 800);
}

} // namespace
} // namespace quorvia::ui::test
