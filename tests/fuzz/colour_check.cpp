// SPDX-License-Identifier: MIT
#include "editor/render/paint_style.h"
#include "tests/fuzz/fuzz_checks.h"

namespace quorvia::fuzz {

// Text that parseColour refuses is handled soundly. Only an accepted colour that isValid() rejects
// is reported.
std::string checkColour(std::string_view text) {
    const auto colour = parseColour(text);
    if (colour && !colour->isValid())
        return "an accepted colour is not valid";
    return {};
}

} // namespace quorvia::fuzz
