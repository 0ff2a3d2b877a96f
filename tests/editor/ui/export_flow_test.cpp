// SPDX-License-Identifier: MIT
// File > Export through the menu rows: the bytes written, the dialog's suggestion, cancel and
// failure, and when the rows are offered.
#include "editor/render/export_file.h"
#include "editor/render/image_cache.h"
#include "editor/ui/export_flow.h"
#include "tests/editor/ui/editor_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

namespace quorvia::ui::test {
namespace {

class Exports : public EditorFixture {
protected:
    static QByteArray contents(const QString& filePath) {
        QFile f(filePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the export of the document as it stands gives, drawn here.
    QByteArray expected(ExportKind kind) {
        ImageCache images;
        const auto bytes = exportBytes(kind, doc().exportSelectedNodes(), &images);
        EXPECT_TRUE(bytes);
        return bytes ? *bytes : QByteArray();
    }
    bool runExport(ExportKind kind) { return QCoro::waitFor(exportDocument(ctx(), kind)); }
    std::optional<Toast> toast() const { return ui().state().toast; }
};

TEST_F(Exports, EachRowWritesItsFormatUnderItsNameWithoutAMessage) {
    addRectangle(100, 50, 200, 100);
    const struct {
        const char* row;
        const char* name;
        const char* chosen;
        ExportKind kind;
    } cases[] = {
        {"Export PNG (1x)", "quorvia-export.png", "one.png", ExportKind::Png1x},
        {"Export PNG (2x)", "quorvia-export@2x.png", "two.png", ExportKind::Png2x},
        {"Export PNG (3x)", "quorvia-export@3x.png", "three.png", ExportKind::Png3x},
        {"Export SVG…", "quorvia-export.svg", "drawing.svg", ExportKind::Svg},
    };
    std::size_t calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        dialogs.answerSave(path(c.chosen));
        clickRow(openMenu(FileMenu), c.row);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path(c.chosen)); }));
        ASSERT_EQ(dialogs.saveCalls().size(), ++calls);
        EXPECT_EQ(QFileInfo(dialogs.saveCalls().back().defaultPath).fileName(), c.name);
        EXPECT_EQ(contents(path(c.chosen)), expected(c.kind));
        EXPECT_FALSE(toast());
    }
    EXPECT_EQ(QImage::fromData(contents(path("two.png")), "PNG").width() % 2, 0);
}

TEST_F(Exports, TheDialogOpensInPicturesThenInTheLastExportFolder) {
    // Test mode keeps the Pictures folder made here out of the real home folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(path("shots")));
    dialogs.answerSave(path("shots/first"));
    ASSERT_TRUE(runExport(ExportKind::Png1x));
    // A name typed without the extension gets it.
    EXPECT_TRUE(QFile::exists(path("shots/first.png")));
    EXPECT_EQ(dialogs.saveCalls().at(0).defaultPath,
              QDir(pictures).filePath(QStringLiteral("quorvia-export.png")));
    EXPECT_EQ(dialogs.saveCalls().at(0).filters.at(0).extensions, QStringList{"png"});

    dialogs.answerSave(std::nullopt);
    EXPECT_FALSE(runExport(ExportKind::Svg));
    EXPECT_EQ(dialogs.saveCalls().at(1).defaultPath, path("shots/quorvia-export.svg"));
    EXPECT_EQ(storage->get(ExportFolderKey), path("shots").toStdString());

    // A remembered folder that has gone is not offered.
    ASSERT_TRUE(QDir(path("shots")).removeRecursively());
    EXPECT_EQ(exportFolder(*storage), pictures);
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(Exports, CancellingWritesNothingAndSaysNothing) {
    dialogs.answerSave(std::nullopt);
    EXPECT_FALSE(runExport(ExportKind::Png2x));
    EXPECT_EQ(dialogs.saveCalls().size(), 1u);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_FALSE(toast());
}

TEST_F(Exports, EveryFailureIsNothingToExport) {
    // A folder that is a file cannot take the export.
    QFile plain(path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    dialogs.answerSave(path("plain.txt") + QStringLiteral("/inside.png"));
    EXPECT_FALSE(runExport(ExportKind::Png1x));
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->text, "Nothing to export");
    EXPECT_EQ(toast()->variant, ToastVariant::Error);

    // A selection too large to draw at 3x is refused before the dialog.
    ui().clearToast();
    const std::string huge = addRectangle(0, 0, 20000, 20000);
    doc().setSelectedIds({huge});
    EXPECT_FALSE(runExport(ExportKind::Png3x));
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->text, "Nothing to export");
    EXPECT_EQ(dialogs.saveCalls().size(), 1u);
}

TEST_F(Exports, RowsAreOfferedOnlyWhileThePageHasSomethingToDraw) {
    const QStringList rows{"Export PNG (1x)", "Export PNG (2x)", "Export PNG (3x)", "Export SVG…"};
    const auto enabled = [&] {
        PopupMenu* popup = openMenu(FileMenu);
        std::vector<bool> states;
        for (const QString& row : rows)
            states.push_back(popup->rows().at(static_cast<std::size_t>(rowOf(popup, row))).enabled);
        QTest::keyClick(popup, Qt::Key_Escape);
        return states;
    };
    EXPECT_EQ(enabled(), std::vector<bool>(4, true)); // the new page's frame

    // Its only node hidden, the page has nothing to draw, selected or not.
    const std::string frame = doc().getDrawableNodes().front()->id;
    doc().toggleVisibility(frame);
    EXPECT_EQ(enabled(), std::vector<bool>(4, false));
    doc().setSelectedIds({frame});
    EXPECT_EQ(enabled(), std::vector<bool>(4, false));
    clickRow(openMenu(FileMenu), "Export SVG…");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.saveCalls().empty());
}

} // namespace
} // namespace quorvia::ui::test
