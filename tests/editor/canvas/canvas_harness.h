// SPDX-License-Identifier: MIT
#pragma once

#include "editor/canvas/canvas_view.h"
#include "editor/canvas/text_overlay.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/render/image_cache.h"
#include "editor/tools/canvas_settings.h"
#include "tests/support/test_document_store.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quorvia::test {

// A 1440 × 900 window whose whole area is the canvas, over an empty page "page-1" with the
// camera at the origin (screen pixels are world units until a test zooms). Pointer events go
// to the real widget as the window system would send them, at fractional positions.
class CanvasHarness : public ::testing::Test {
protected:
    void SetUp() override {
        loadEmptyPage();
        window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        canvas = new CanvasView(store, file, images, window.get());
        canvas->setGeometry(0, 0, 1440, 900);
        canvas->setShowGrid(false);
    }

    // Back to the empty page, without history, the camera at the origin.
    void loadEmptyPage(Assets assets = {}) {
        Node page = makeNode("page-1", NodeType::Page, std::nullopt);
        page.name = "Page 1";
        OrderedMap<NodePtr> nodes;
        nodes.insertOrAssign("page-1", std::make_shared<const Node>(std::move(page)));
        store.loadDocument(std::move(nodes), Camera{}, std::move(assets));
    }

    void use(CanvasTool tool, bool snap = true, FramePresetId preset = FramePresetId::Desktop) {
        canvas->setSettings({tool, preset, snap});
    }

    // Shows the window and gives it the keyboard, for what needs focus.
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Qt::MouseButtons buttons = Qt::LeftButton) {
        send(QEvent::MouseMove, at, Qt::NoButton, buttons, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(at, modifiers);
        release(at, modifiers);
    }
    void doubleClick(QPointF at) {
        click(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        release(at);
    }
    // Press, a few moves on the straight way, and release at `to`.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton) {
        press(from, modifiers, button);
        constexpr int steps = 4;
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps, modifiers, button);
        release(to, modifiers, button);
    }

    void put(Node node) { store.put(std::move(node)); }
    const std::vector<std::string>& selection() const { return store.state().selectedIds; }
    const Camera& camera() const { return store.state().document.camera; }
    bool dirty() const { return file.state().dirty; }
    // The nodes of a type, in document order.
    std::vector<NodePtr> nodesOfType(NodeType type) const {
        std::vector<NodePtr> out;
        for (const auto& [id, node] : store.state().document.nodes)
            if (node->type == type)
                out.push_back(node);
        return out;
    }
    Qt::CursorShape cursor() const { return canvas->cursor().shape(); }

    TestDocumentStore store;
    FileStore file;
    ImageCache images;
    std::unique_ptr<QWidget> window;
    CanvasView* canvas = nullptr;
};

inline Node rect(std::string id, Bounds box, std::string parent = "page-1", double order = 0) {
    Node node = makeNode(std::move(id), NodeType::Rectangle, std::move(parent), box, order);
    node.fill = "#0D99FF";
    return node;
}

} // namespace quorvia::test
