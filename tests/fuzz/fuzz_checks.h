// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// What each fuzz target does with one input. Each answers what went wrong, or nothing when the
// input was handled soundly (rejected cleanly counts as sound); memory faults and undefined
// behaviour are the sanitizers' to catch.
namespace quorvia::fuzz {

// Opens the text as a document file, puts it in a store, saves it and opens the save again: a
// file that opens must save to one that opens with the same nodes.
std::string checkDocumentText(std::string_view text);

// Reads pasted text; the nodes it gives must copy to a text that pastes the same nodes.
std::string checkClipboardText(std::string_view text);

// Reads SVG path data; a path it accepts has only finite coordinates.
std::string checkPathData(std::string_view text);

// Reads the arguments of a canvas sync call and picks in the scene they give.
std::string checkCanvasSyncArgs(std::string_view text);

// Reads a colour as the renderer does; one it accepts is a valid colour. In colour_check.cpp,
// which needs Qt Gui.
std::string checkColour(std::string_view text);

} // namespace quorvia::fuzz
