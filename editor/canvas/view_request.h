// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace quorvia {

// The editor-wide "quorvia:view" request, sent by the toolbar's zoom buttons and Shift+1 /
// Shift+0, answered by the canvas.
enum class ViewRequest { ZoomSelection, ZoomFit };

// "zoom-selection" or "zoom-fit"; none for any other detail.
std::optional<ViewRequest> parseViewRequest(std::string_view detail);

} // namespace quorvia
