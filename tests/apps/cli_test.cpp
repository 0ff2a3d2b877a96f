// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/cli.h"
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/model/document.h"
#include "editor/render/export_file.h"
#include "editor/render/image_cache.h"
#include "host/channel/command_channel.h"
#include "host/files/file_service.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

// Each test gets a fresh temporary folder and a channel granted the main window's commands, with
// the file commands registered on it. The tests expect file failures in the file service's
// wording.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        registerFileCommands(channel);
    }

    // Clears both captured streams first, so output and errors hold only the text of this run.
    int run(const QStringList& arguments) {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return runCli(arguments, channel, out, err);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable file reads as empty bytes instead of failing the test.
    QByteArray read(const char* name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    CommandChannel channel{QStringLiteral("cli"), mainWindowGrants()};
    QString output;
    QString errors;
};

// Each case checks the exit status and the single line printed: 0 with counts for a valid
// document, and 1 with the loader's message for invalid JSON or an unsupported version.
TEST_F(Cli, CheckReportsNodesAndPagesOrTheOpenMessage) {
    write("good.quorvia", QByteArray::fromStdString(serializeDocument(defaultDocument(), "Good")));
    write("bad.quorvia", "{oops");
    write("old.quorvia", R"({"version": 9, "nodes": {"a": {}}, "camera": {}})");
    const struct {
        const char* file;
        int status;
        QString line;
    } cases[] = {
        {"good.quorvia", 0, QStringLiteral("ok: 2 nodes, 1 pages\n")},
        {"bad.quorvia", 1, QStringLiteral("error: Invalid .quorvia file (not valid JSON)\n")},
        {"old.quorvia", 1, QStringLiteral("error: Unsupported .quorvia version\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({QStringLiteral("check"), path(c.file)}), c.status) << c.file;
        EXPECT_EQ(output, c.line) << c.file;
    }
    // A missing file fails with the file service's open message followed by the system's reason,
    // so only the start of the output is compared.
    EXPECT_EQ(run({QStringLiteral("check"), path("missing.quorvia")}), 1);
    EXPECT_TRUE(output.startsWith("error: failed to open file at path: " + path("missing.quorvia")))
        << output.toStdString();
}

// The bytes that resave writes must equal serializeDocument of the same document and name, byte
// for byte.
TEST_F(Cli, ResaveWritesWhatSaveWritesAndKeepsTheName) {
    Document document = defaultDocument();
    write("in.quorvia", QByteArray::fromStdString(serializeDocument(document, "Kept name")));
    ASSERT_EQ(run({QStringLiteral("resave"), path("in.quorvia"), path("out.quorvia")}), 0)
        << output.toStdString();
    EXPECT_EQ(read("out.quorvia").toStdString(), serializeDocument(document, "Kept name"));

    // A file without a name is named after the input file.
    write("Nameless.quorvia",
          R"({"version": 1, "nodes": {"p": {"id": "p", "type": "page"}}, "camera": {"x": 1}})");
    ASSERT_EQ(run({QStringLiteral("resave"), path("Nameless.quorvia"), path("out.quorvia")}), 0);
    EXPECT_NE(read("out.quorvia").indexOf("\"name\": \"Nameless\""), -1);

    write("bad.quorvia", "[");
    // Invalid input exits 1 with the loader's message.
    EXPECT_EQ(run({QStringLiteral("resave"), path("bad.quorvia"), path("out.quorvia")}), 1);
    EXPECT_EQ(output, "error: Invalid .quorvia file (not valid JSON)\n");
    EXPECT_NE(read("out.quorvia").indexOf("Nameless"), -1); // the earlier output is untouched
}

TEST_F(Cli, HelpAndUsage) {
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(output.contains("quorvia-cli check FILE"));
    EXPECT_TRUE(output.contains("quorvia-cli resave IN OUT"));
    // A missing argument, an unknown command or a resave with one path exits 2 with usage text on
    // the error stream, while --help exits 0 and prints usage to the output.
    for (const QStringList& wrong : {QStringList{}, QStringList{"check"},
                                     QStringList{"frobnicate", "x"}, QStringList{"resave", "a"}}) {
        EXPECT_EQ(run(wrong), 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(errors.startsWith("Usage:"));
    }
}

// A new document whose frame sits at (120, 80), plus whatever extra nodes the test adds.
QByteArray documentWith(std::vector<Node> extra) {
    // insertOrAssign means an extra node whose id already exists replaces that node. The id is
    // copied before the node is moved into the shared pointer.
    Document document = defaultDocument();
    for (Node& node : extra) {
        const std::string id = node.id;
        document.nodes.insertOrAssign(id, std::make_shared<const Node>(std::move(node)));
    }
    return QByteArray::fromStdString(serializeDocument(document, "Render"));
}

TEST_F(Cli, RenderDrawsThePageAsTheCanvasWouldIntoAnRgbaPng) {
    write("doc.quorvia", documentWith({}));
    ASSERT_EQ(run({"render", path("doc.quorvia"), path("out.png"), "--width", "200", "--height",
                   "100", "--scale", "2", "--camera", "0,0,1"}),
              0)
        << output.toStdString();
    const QByteArray png = read("out.png");
    // Bytes 24 and 25 are the IHDR chunk's bit depth and colour type: they follow the 8 signature
    // bytes and then the 4-byte length, type, width and height.
    ASSERT_GT(png.size(), 26);
    EXPECT_EQ(static_cast<int>(png[24]), 8); // bit depth
    EXPECT_EQ(static_cast<int>(png[25]), 6); // colour type: RGBA
    const QImage image = QImage::fromData(png, "PNG");
    // 200 by 100 at scale 2 gives 400 by 200 pixels. With the camera at 0,0,1, pixel (x, y) shows
    // world (x/2, y/2).
    ASSERT_EQ(image.size(), QSize(400, 200));
    EXPECT_EQ(image.pixelColor(20, 20), QColor("#1E1E1E"));   // world (10, 10): background
    EXPECT_EQ(image.pixelColor(300, 190), QColor("#FFFFFF")); // world (150, 95): the frame

    // A camera moved left by 100 shows the frame's left edge 100 pixels further left.
    ASSERT_EQ(run({"render", path("doc.quorvia"), path("moved.png"), "--width", "200", "--height",
                   "100", "--camera", "-100,0,1"}),
              0);
    const QImage moved = QImage::fromData(read("moved.png"), "PNG");
    // With camera x at -100 and zoom 1, the frame's left edge at world 120 lands on pixel 20, so
    // pixel 25 is white and pixel 15 is background.
    EXPECT_EQ(moved.pixelColor(25, 95), QColor("#FFFFFF"));
    EXPECT_EQ(moved.pixelColor(15, 95), QColor("#1E1E1E"));
}

TEST_F(Cli, RenderWaitsForEveryPictureBeforeDrawing) {
    // A 4 by 4 red PNG, embedded as a data URL in an image node that covers world (10, 10) to (50,
    // 50) on page-1.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    Node picture;
    picture.id = "picture";
    picture.type = NodeType::Image;
    picture.name = "Picture";
    picture.parentId = "page-1";
    picture.x = 10;
    picture.y = 10;
    picture.width = 40;
    picture.height = 40;
    picture.src = "data:image/png;base64," + bytes.toBase64().toStdString();
    write("doc.quorvia", documentWith({picture}));
    ASSERT_EQ(run({"render", path("doc.quorvia"), path("out.png"), "--width", "100", "--height",
                   "100", "--camera", "0,0,1"}),
              0);
    // At camera 0,0,1, pixel (30, 30) falls inside the picture. It is red only if the image was
    // decoded before drawing.
    EXPECT_EQ(QImage::fromData(read("out.png"), "PNG").pixelColor(30, 30), QColor(Qt::red));
}

TEST_F(Cli, RenderFailuresSayWhatIsWrongAndExitOne) {
    write("doc.quorvia", documentWith({}));
    const QString doc = path("doc.quorvia");
    const QString out = path("out.png");
    // Each case exits 1 and its output starts with the given text. The last case compares only a
    // prefix because the system's reason follows.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"render", doc, out, "--width", "0"}, "error: --width must be a whole number"},
        {{"render", doc, out, "--height", "tall"}, "error: --height must be a whole number"},
        {{"render", doc, out, "--scale", "nan"}, "error: --scale must be a number above 0"},
        {{"render", doc, out, "--camera", "1,2"}, "error: --camera must be X,Y,ZOOM"},
        {{"render", doc, out, "--camera", "1,2,0"}, "error: --camera must be X,Y,ZOOM"},
        {{"render", doc, out, "--width", "32768", "--height", "32768"},
         "error: the picture would be too large"},
        {{"render", doc, out, "--page", "frame-1"}, "error: no page with id frame-1"},
        {{"render", doc, out, "--colour", "red"}, "error: unknown option --colour"},
        {{"render", doc}, "error: render needs FILE and OUT.png"},
        {{"render", path("missing.quorvia"), out}, "error: failed to open file at path:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(output.startsWith(QString::fromUtf8(c.message))) << output.toStdString();
    }
    // None of the failing runs creates the output file.
    EXPECT_FALSE(QFile::exists(out));
}

// A rectangle inside the default document's frame.
Node childRectangle() {
    // Its parent is the default document's frame-1. The export checks below use its 200, 150
    // position and its 100 by 50 size.
    Node rect;
    rect.id = "rect-1";
    rect.type = NodeType::Rectangle;
    rect.name = "Rectangle";
    rect.parentId = "frame-1";
    rect.x = 200;
    rect.y = 150;
    rect.width = 100;
    rect.height = 50;
    rect.fill = "#FF0000";
    return rect;
}

// What the editor's export makes of the file's text, with `selected` selected.
QByteArray editorExport(const QByteArray& file, ExportKind kind,
                        std::vector<std::string> selected = {}) {
    // Follows the editor's path: load the text, fill a DocumentStore, select, then export the
    // selection with a fresh image cache. A failed load or export is recorded as a test failure
    // and gives empty bytes.
    auto loaded = loadDocumentText(file.toStdString());
    EXPECT_TRUE(loaded);
    DocumentStore store;
    store.loadDocument(std::move(loaded->nodes), loaded->camera, std::move(loaded->assets));
    store.setSelectedIds(std::move(selected));
    ImageCache images;
    const auto bytes = exportBytes(kind, store.exportSelectedNodes(), &images);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : QByteArray();
}

TEST_F(Cli, ExportWritesTheEditorsBytesForThePage) {
    const QByteArray file = documentWith({childRectangle()});
    write("doc.quorvia", file);
    const struct {
        QStringList options;
        const char* out;
        ExportKind kind;
    } cases[] = {
        {{}, "page.png", ExportKind::Png1x},
        {{"--scale", "2"}, "page@2x.png", ExportKind::Png2x},
        {{"--scale", "3", "--page", "page-1"}, "page@3x.PNG", ExportKind::Png3x},
        {{}, "page.svg", ExportKind::Svg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        ASSERT_EQ(run(QStringList{"export", path("doc.quorvia"), path(c.out)} + c.options), 0)
            << output.toStdString();
        const QByteArray written = read(c.out);
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written, editorExport(file, c.kind));
    }
    const QImage page = QImage::fromData(read("page.png"), "PNG");
    // The point is the rectangle's centre measured from the frame's corner, (200 - 120 + 50, 150 -
    // 80 + 25), moved 40 pixels on each axis, which gives pixel (170, 135).
    EXPECT_EQ(page.pixelColor(40 + 200 - 120 + 50, 40 + 150 - 80 + 25), QColor(Qt::red));
}

TEST_F(Cli, ExportOfListedNodesIsThatSelection) {
    const QByteArray file = documentWith({childRectangle()});
    write("doc.quorvia", file);
    // Each --node adds one id to the selection in the order given, and the file must match the
    // editor's export of that selection.
    ASSERT_EQ(run({"export", path("doc.quorvia"), path("frame.svg"), "--node", "frame-1"}), 0)
        << output.toStdString();
    const QByteArray svg = read("frame.svg");
    EXPECT_EQ(svg, editorExport(file, ExportKind::Svg, {"frame-1"}));
    EXPECT_EQ(svg.count("<rect"), 1); // the frame alone, without its child

    ASSERT_EQ(run({"export", path("doc.quorvia"), path("two.svg"), "--node", "rect-1", "--node",
                   "frame-1"}),
              0);
    EXPECT_EQ(read("two.svg"), editorExport(file, ExportKind::Svg, {"rect-1", "frame-1"}));
    EXPECT_EQ(read("two.svg").count("<rect"), 2);
}

TEST_F(Cli, ExportFailuresSayWhatIsWrongAndExitOne) {
    write("doc.quorvia", documentWith({}));
    write("empty.quorvia",
          R"({"version": 1, "nodes": {"p": {"id": "p", "type": "page"}}, "camera": {"x": 1}})");
    const QString doc = path("doc.quorvia");
    const QString out = path("out.png");
    // Most cases fail on the arguments or on ids the document lacks. empty.quorvia holds only a
    // page, so it has nothing to export.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"export", doc, out, "--scale", "4"}, "error: --scale must be 1, 2 or 3"},
        {{"export", doc, path("out.svg"), "--scale", "2"}, "error: --scale applies to PNG only"},
        {{"export", doc, path("out.jpg")}, "error: OUT must end in .png or .svg"},
        {{"export", doc, out, "--page", "frame-1"}, "error: no page with id frame-1"},
        {{"export", doc, out, "--node", "nobody"}, "error: no node with id nobody"},
        {{"export", doc, out, "--node"}, "error: --node needs a value"},
        {{"export", doc, out, "--size", "2"}, "error: unknown option --size"},
        {{"export", doc}, "error: export needs FILE and OUT.png or OUT.svg"},
        {{"export", path("empty.quorvia"), out}, "error: Nothing to export"},
        {{"export", path("missing.quorvia"), out}, "error: failed to open file at path:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(output.startsWith(QString::fromUtf8(c.message))) << output.toStdString();
    }
    // A failed export creates neither the PNG nor the SVG output.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(path("out.svg")));
}

// Drawing needs the GUI layer, which the program starts only for the commands that draw.
TEST_F(Cli, ExportRunsAsItsOwnProcess) {
    write("doc.quorvia", documentWith({childRectangle()}));
    QProcess cli;
    // Starts the built program named by the QUORVIA_CLI_PATH definition, with a 30 second limit.
    cli.start(QStringLiteral(QUORVIA_CLI_PATH), {"export", path("doc.quorvia"), path("out.png")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardOutput().toStdString();
    EXPECT_FALSE(QImage::fromData(read("out.png"), "PNG").isNull());
}

// An unknown option exits 2 with usage text on standard error.
TEST(CliProgram, RunsAsItsOwnProcess) {
    QProcess cli;
    cli.start(QStringLiteral(QUORVIA_CLI_PATH), {QStringLiteral("--nonsense")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_TRUE(cli.readAllStandardError().startsWith("Usage:"));
}

} // namespace
} // namespace quorvia::host
