// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace quorvia::host {

class CanvasState;
class CommandChannel;

// The native canvas service on the channel:
//   greet {name}             "Hello, <name>! Quorvia GPU canvas is ready."
//   app_info                 {name, version, phase, renderer}
//   canvas_renderer_info     the same and tileSize
//   canvas_sync {payload}    replaces the scene mirror as a whole; null
//   canvas_hit_test {x, y}   the id of the node under the window point, or null
void registerCanvasCommands(CommandChannel& channel, std::shared_ptr<CanvasState> state);

} // namespace quorvia::host
