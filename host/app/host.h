// SPDX-License-Identifier: MIT
#pragma once

#include "host/channel/command_channel.h"

#include <memory>

namespace quorvia::host {

class CanvasState;
class MainWindow;
class QtDialogService;

// The native host, put together in start-up order: the canvas state, the channel of the window
// "main" with its grants, the services on that channel (link opener, dialogs, file system,
// window and application commands), then the window itself (not yet shown). Everything lives as
// long as the Host; the canvas state may be kept longer by whoever shares it.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    CommandChannel& channel() { return *channel_; }
    MainWindow& window() { return *window_; }
    const std::shared_ptr<CanvasState>& canvasState() const { return canvasState_; }

private:
    std::shared_ptr<CanvasState> canvasState_;
    // Declared before the channel so that it outlives the handlers that point at it.
    std::unique_ptr<QtDialogService> dialogs_;
    std::unique_ptr<CommandChannel> channel_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace quorvia::host
