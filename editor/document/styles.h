// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/document.h"
#include "editor/model/node.h"

namespace quorvia {

// How a linked style shows in a node. A node keeps its link fields (`colorStyleId`,
// `textStyleId`); these helpers write the linked values into it so that drawing, export and
// every edit see the style's values. A link to a style that does not exist has no effect.

// The colour goes into `fill` when the node has one, else into `stroke` when it has one (lines);
// groups, images and instances have neither and stay as they are.
Node applyColorStyle(const Node& node, const ColorStyle& style);

// The style's font family, size, weight, line height, alignment and fill, and the width the text
// takes at the new size.
Node applyTextStyle(const Node& node, const TextStyle& style);

// The node with its linked colour style and then, for a text, its linked text style applied (so
// a text linked to both shows the text style's fill).
Node applyStyles(const Node& node, const OrderedMap<ColorStyle>& colorStyles,
                 const OrderedMap<TextStyle>& textStyles);
// The same for a shared record: answers that very record when no style changes it, so drawing a
// scene copies only the nodes whose stored values lag behind their styles.
NodePtr applyStyles(const NodePtr& node, const OrderedMap<ColorStyle>& colorStyles,
                    const OrderedMap<TextStyle>& textStyles);

} // namespace quorvia
