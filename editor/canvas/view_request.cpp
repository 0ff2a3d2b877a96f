// SPDX-License-Identifier: MIT
#include "editor/canvas/view_request.h"

namespace quorvia {

// Only these two exact strings map to a request; any other detail, empty or differently cased,
// yields none.
std::optional<ViewRequest> parseViewRequest(std::string_view detail) {
    if (detail == "zoom-selection")
        return ViewRequest::ZoomSelection;
    if (detail == "zoom-fit")
        return ViewRequest::ZoomFit;
    return std::nullopt;
}

} // namespace quorvia
