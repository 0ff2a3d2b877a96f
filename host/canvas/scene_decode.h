// SPDX-License-Identifier: MIT
#pragma once

#include "host/canvas/canvas_scene.h"

#include <expected>
#include <string>
#include <string_view>

namespace quorvia::host {

// Reads a canvas payload from JSON text. Each record is an object with its listed keys (others
// are ignored, a listed one may appear once) or an array of its values in table order, with the
// variant name first for nodes and drafts. On failure, answers what is wrong and where, e.g.
// "missing field `nodes`" or "invalid type: expected a boolean, found a string at
// `nodes[3].visible`"; the command wraps that into its "invalid args" error.
std::expected<CanvasSyncPayload, std::string> decodeCanvasSyncPayload(std::string_view json);

// The same from the text of the command's whole arguments object, for callers that hold the
// arguments as text: the payload is read where it lies, and nothing goes through Qt's JSON
// types, which cost several times the decode on a large scene. `missingPayload` is set when the
// object has no "payload"; otherwise `problem` says what is wrong, as above.
struct SyncArgsError {
    bool missingPayload = false;
    std::string problem;
};
std::expected<CanvasSyncPayload, SyncArgsError> decodeCanvasSyncArgs(std::string_view json);

} // namespace quorvia::host
