// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/node.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
struct DocumentState;
}

namespace quorvia::ui {

// What the properties panel shows, derived from the document store. The records are shared
// with the store's state and stay valid after it moves on.
struct PropertyInputs {
    // The node of the first selected id, unless that id is missing or names a page.
    NodePtr focused;
    std::size_t selectionCount = 0;
    // Taken only while several ids are selected: the selected ids that exist and are not pages.
    std::vector<NodePtr> selected;
    // At least one selected node, and every one has a fill.
    bool allHaveFill = false;

    // For an instance whose component exists: the component's name and its root as this
    // instance shows it (the root record with the instance's override for it laid over).
    std::optional<std::string> componentName;
    NodePtr mergedRoot;

    // Where the Fill and Stroke sections read from: the merged root when it has the field,
    // else the focused node when that has it.
    NodePtr fillSource;
    NodePtr strokeSource;
};

PropertyInputs derivePropertyInputs(const DocumentState& state);

} // namespace quorvia::ui
