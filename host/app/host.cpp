// SPDX-License-Identifier: MIT
#include "host/app/host.h"

#include "host/app/main_window.h"
#include "host/app/window_commands.h"
#include "host/canvas/canvas_commands.h"
#include "host/canvas/canvas_state.h"
#include "host/dialogs/dialog_service.h"
#include "host/files/file_service.h"

namespace quorvia::host {

// The initialiser list runs in member declaration order, so the canvas state, dialog service and
// channel all exist before the body registers handlers that refer to them; the window is created
// last.
Host::Host()
    : canvasState_(std::make_shared<CanvasState>()), dialogs_(std::make_unique<QtDialogService>()),
      channel_(std::make_unique<CommandChannel>(QStringLiteral("main"), mainWindowGrants())) {
    registerOpenerCommands(*channel_);
    registerDialogCommands(*channel_, *dialogs_);
    registerFileCommands(*channel_);
    // The window commands look the window up when called; it is created just below.
    registerWindowCommands(*channel_, [this]() -> QWidget* { return window_.get(); });
    registerAppCommands(*channel_);
    registerCanvasCommands(*channel_, canvasState_);

    // The window shares the canvas state the canvas handlers were given, so its resize reports
    // reach the same mirror that canvas_hit_test reads.
    window_ = std::make_unique<MainWindow>(canvasState_);
    dialogs_->setWindow(window_.get());
}

Host::~Host() = default;

} // namespace quorvia::host
