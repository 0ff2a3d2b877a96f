// SPDX-License-Identifier: MIT
#pragma once

#include "editor/canvas/canvas_view.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/editor_root.h"
#include "editor/ui/editor_screen.h"
#include "editor/ui/error_boundary.h"
#include "editor/ui/home_screen.h"
#include "editor/ui/menu_bar.h"
#include "editor/ui/popup_menu.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"
#include "tests/support/memory_storage.h"
#include "tests/support/scripted_dialog_service.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvia::ui::test {

using quorvia::testing::waitUntil;

// The whole editor in a window, on the editor screen with a new document, talking to real file
// services in a temporary folder and to scripted dialogs.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        host::registerFileCommands(channel);
        host::registerDialogCommands(channel, dialogs);
        channel.provide(host::command::SetTitle,
                        [](host::CommandRequest) -> QCoro::Task<host::CommandResult> {
                            co_return host::CommandReply{};
                        });
        auto memory = std::make_unique<quorvia::test::MemoryStorage>();
        storage = memory.get();
        root = std::make_unique<EditorRoot>(channel, std::move(memory));
        root->resize(1440, 900);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        QTest::mouseClick(root->homeScreen()->newFileButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return ui().state().screen == Screen::Editor; }));
    }

    EditorContext ctx() const { return root->context(); }
    DocumentStore& doc() const { return ctx().document; }
    FileStore& file() const { return ctx().file; }
    UiStore& ui() const { return ctx().ui; }
    EditorScreen* screen() const {
        return qobject_cast<EditorScreen*>(root->editorBoundary()->content());
    }
    std::string activePage() const { return doc().state().document.activePageId; }
    const Node& node(const std::string& id) const { return *doc().state().document.nodes.at(id); }
    std::size_t nodeCount() const { return doc().state().document.nodes.size(); }

    // A shape on the active page as its tool leaves it: one undo step, unselected.
    std::string addShape(ShapeKind kind, double x, double y, double width, double height) {
        doc().recordHistory();
        DocumentStore::ShapeRect rect;
        rect.x = x;
        rect.y = y;
        rect.width = width;
        rect.height = height;
        return doc().createShape(kind, rect).value();
    }
    std::string addRectangle(double x, double y, double width = 40, double height = 30) {
        return addShape(ShapeKind::Rectangle, x, y, width, height);
    }

    // A key pressed with the canvas in front, as the user would press it over the drawing.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(screen()->canvas(), key, modifiers);
    }

    MenuBar* menuBar() const { return screen()->menuBar(); }

    // Opens a menu by clicking its title; the box it shows.
    PopupMenu* openMenu(int index) {
        QTest::mouseClick(menuBar()->menuTitle(index), Qt::LeftButton);
        return menuBar()->openPopup();
    }

    static int rowOf(const PopupMenu* popup, const QString& label) {
        const auto& rows = popup->rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row " << label.toStdString();
        return -1;
    }

    static void clickRow(PopupMenu* popup, const QString& label) {
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                          popup->rowRect(rowOf(popup, label)).center());
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    host::CommandChannel channel{QStringLiteral("main"), host::mainWindowGrants()};
    quorvia::test::ScriptedDialogService dialogs;
    quorvia::test::MemoryStorage* storage = nullptr;
    std::unique_ptr<EditorRoot> root;
};

// The File, Edit, View, Object and Help menus by position.
enum MenuIndex { FileMenu, EditMenu, ViewMenu, ObjectMenu, HelpMenu };

} // namespace quorvia::ui::test
