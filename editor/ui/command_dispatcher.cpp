// SPDX-License-Identifier: MIT
#include "editor/ui/command_dispatcher.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/ui_store.h"

#include <QPointer>
#include <QWidget>

namespace quorvia::ui {

CommandDispatcher::CommandDispatcher(EditorContext context, QObject* parent)
    : QObject(parent), context_(context) {}

void CommandDispatcher::run(const CommandCall& call) {
    // The handler runs inside runAction, so even a key press gets aboutToRun and batched store
    // notifications.
    runAction([&] { commandInfo(call.command).run(*this, call); });
}

void CommandDispatcher::runAction(const std::function<void()>& action) {
    // One command, one notification from each store, however many operations it takes.
    const auto document = context_.document.batch();
    const auto file = context_.file.batch();
    const auto ui = context_.ui.batch();
    emit aboutToRun();
    action();
}

void CommandDispatcher::openRecentFile(const QString& path) {
    // Emits aboutToRun but takes no store batches, unlike runAction.
    emit aboutToRun();
    openAndShow(path);
}

WindowSize CommandDispatcher::windowSize() const {
    // The QPointer is captured, so a call made after the parent widget is destroyed returns an
    // empty ViewportSize instead of touching it.
    return [screen = QPointer(qobject_cast<QWidget*>(parent()))] {
        if (!screen)
            return ViewportSize{};
        const QWidget* window = screen->window();
        return ViewportSize{static_cast<double>(window->width()),
                            static_cast<double>(window->height())};
    };
}

void CommandDispatcher::setCanvasCentre(std::function<std::optional<Point>()> centre) {
    canvasCentre_ = std::move(centre);
}

std::optional<Point> CommandDispatcher::canvasCentre() const {
    // Without a provider set there is no canvas, and the answer is none.
    return canvasCentre_ ? canvasCentre_() : std::nullopt;
}

void CommandDispatcher::requestView(CommandId target) {
    emit viewRequested(QString::fromUtf8(commandInfo(target).action));
}

QCoro::Task<> CommandDispatcher::openAndShow(std::optional<QString> path) {
    // self watches this dispatcher across the co_await and ctx is a copy, so the result is acted
    // on only while the dispatcher still exists.
    QPointer self(this);
    const EditorContext ctx = context_;
    const bool opened = co_await openDocument(ctx, path);
    // The stores belong to the editor root, which outlives this dispatcher.
    if (self && opened)
        ctx.ui.setScreen(Screen::Editor);
}

QCoro::Task<> CommandDispatcher::newAndShow() {
    QPointer self(this);
    const EditorContext ctx = context_;
    const bool created = co_await newDocument(ctx);
    if (self && created)
        ctx.ui.setScreen(Screen::Editor);
}

} // namespace quorvia::ui
