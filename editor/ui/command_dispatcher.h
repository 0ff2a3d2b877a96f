// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/command_catalogue.h"
#include "editor/ui/editor_context.h"
#include "editor/ui/image_import.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quorvia::ui {

// The one way a command runs, whichever key, menu row, button or context-menu item asks for it.
// Commands that wait for the host (dialogs, files) finish later and do not hold up others
// meanwhile.
class CommandDispatcher : public QObject {
    Q_OBJECT
public:
    CommandDispatcher(EditorContext context, QObject* parent = nullptr);

    // Runs the command's handler from the catalogue.
    void run(const CommandCall& call);
    // Runs an action that is not in the catalogue (a row of the layer tree's menu) as a command
    // runs: after aboutToRun, with each store's notifications held until it ends.
    void runAction(const std::function<void()>& action);
    // Opens a file of the recent list and shows it in the editor.
    void openRecentFile(const QString& path);

    EditorContext context() const { return context_; }

    // The window this dispatcher's screen is in, measured when called; nothing once it is gone.
    WindowSize windowSize() const;
    // The world point at the middle of the canvas, where a pasted file goes; none without a
    // canvas.
    void setCanvasCentre(std::function<std::optional<Point>()> centre);
    std::optional<Point> canvasCentre() const;

    // For the handlers: the view command of a zoom target (ZoomSelection or ZoomFit), and the
    // open and new flows, which show the editor once a document is in.
    void requestView(CommandId target);
    QCoro::Task<> openAndShow(std::optional<QString> path);
    QCoro::Task<> newAndShow();

signals:
    // Before every command, while the stores still hold their notifications: the canvas keeps
    // the text being typed, so the command acts on a document without a half-typed text.
    void aboutToRun();
    // The view command, with the zoom target's action id: "zoom-selection" or "zoom-fit".
    void viewRequested(const QString& detail);

private:
    EditorContext context_;
    std::function<std::optional<Point>()> canvasCentre_;
};

} // namespace quorvia::ui
