// SPDX-License-Identifier: MIT
#include "editor/geometry/page_scene.h"

namespace quorvia {

NodePtr PageScene::forSelection(std::string_view id) const {
    // A line the page draws comes back as its paint-order record with resolved ends; any other id
    // comes from the node map.
    if (const auto line = drawnLines.find(id); line != drawnLines.end())
        return paintOrder[line->second];
    return nodes.get(id);
}

} // namespace quorvia
