// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/context_menu.h"

#include <string>
#include <vector>

namespace quorvia::ui {

class CommandDispatcher;

// The layer tree's menu for the row of `nodeId`. Building it selects that node alone first (a
// locked node leaves nothing selected), as a right click on a row does. The rows, in order:
// Copy, Paste, Duplicate, Bring Forward, Send Backward, Hide or Show, Lock or Unlock, Delete.
// Copy and Duplicate are enabled only while the row's node is selected; Paste pastes where the
// nodes were copied. Every row runs through the dispatcher, and each that changes the document
// marks it dirty. No rows for a node that does not exist or for a page.
std::vector<ContextMenuItem> layerContextMenuItems(CommandDispatcher& commands,
                                                   const std::string& nodeId);

} // namespace quorvia::ui
