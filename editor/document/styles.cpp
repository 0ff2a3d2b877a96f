// SPDX-License-Identifier: MIT
#include "editor/document/styles.h"

#include "editor/model/model.h"
#include "editor/model/node_pool.h"

#include <memory>
#include <optional>
#include <string>

namespace quorvia {
namespace {

// The styles a node's link fields resolve to. Each pointer is null when the node has no link of
// that kind or the map has no style with that id. The pointers are borrowed from the maps and are
// not owned here.
struct LinkedStyles {
    const ColorStyle* color = nullptr;
    const TextStyle* text = nullptr;

    bool any() const { return color || text; }
};

// A text style is looked up only for Text nodes, so a textStyleId on any other type is ignored. A
// find that comes back null leaves that slot empty, which is how a link to a missing style ends up
// having no effect.
LinkedStyles linkedStyles(const Node& node, const OrderedMap<ColorStyle>& colorStyles,
                          const OrderedMap<TextStyle>& textStyles) {
    LinkedStyles linked;
    if (node.colorStyleId)
        linked.color = colorStyles.find(*node.colorStyleId);
    if (node.type == NodeType::Text && node.textStyleId)
        linked.text = textStyles.find(*node.textStyleId);
    return linked;
}

// The choice depends on whether the optional is engaged, not on its contents. Which field is set
// also decides which field lagsBehind simulates.
void writeColour(Node& node, const ColorStyle& style) {
    if (node.fill) {
        node.fill = style.color;
    } else if (node.stroke) {
        node.stroke = style.color;
    }
}

// The style's fill is written even when the node had none. The width is re-estimated at the
// style's font size, with a missing text counted as empty.
void writeTextStyle(Node& node, const TextStyle& style) {
    node.fontFamily = style.fontFamily;
    node.fontSize = style.fontSize;
    node.fontWeight = style.fontWeight;
    node.lineHeight = style.lineHeight;
    node.textAlign = style.textAlign;
    node.fill = style.fill;
    node.width = estimateTextWidth(node.text.value_or(""), style.fontSize);
}

// The colour is written before the text style. lagsBehind replays this same order, so the two
// functions must change together.
void writeStyles(Node& node, const LinkedStyles& linked) {
    if (linked.color)
        writeColour(node, *linked.color);
    if (linked.text)
        writeTextStyle(node, *linked.text);
}

// Whether writing the styles would change the node: copying a record can mean copying megabytes
// of image data, so this is asked first.
bool lagsBehind(const Node& node, const LinkedStyles& linked) {
    // Works on copies of fill and stroke and replays writeStyles on them without touching the
    // node. For example, a node with fill "#000" linked to a colour style of "#000" compares equal
    // and answers false, so no record is copied.
    std::optional<std::string> fill = node.fill;
    std::optional<std::string> stroke = node.stroke;
    if (linked.color) {
        if (fill) {
            fill = linked.color->color;
        } else if (stroke) {
            stroke = linked.color->color;
        }
    }
    if (linked.text) {
        const TextStyle& style = *linked.text;
        // The text style's fill replaces whatever the colour step put into the copy, just as
        // writeStyles does.
        fill = style.fill;
        // Any font field or re-estimated width that differs settles the answer at once, without
        // comparing the colours.
        if (node.fontFamily != style.fontFamily || node.fontSize != style.fontSize ||
            node.fontWeight != style.fontWeight || node.lineHeight != style.lineHeight ||
            node.textAlign != style.textAlign ||
            node.width != estimateTextWidth(node.text.value_or(""), style.fontSize))
            return true;
    }
    return fill != node.fill || stroke != node.stroke;
}

} // namespace

// Works on a copy, so the caller's node is left unchanged.
Node applyColorStyle(const Node& node, const ColorStyle& style) {
    Node styled = node;
    writeColour(styled, style);
    return styled;
}

Node applyTextStyle(const Node& node, const TextStyle& style) {
    Node styled = node;
    writeTextStyle(styled, style);
    return styled;
}

Node applyStyles(const Node& node, const OrderedMap<ColorStyle>& colorStyles,
                 const OrderedMap<TextStyle>& textStyles) {
    Node styled = node;
    writeStyles(styled, linkedStyles(node, colorStyles, textStyles));
    return styled;
}

NodePtr applyStyles(const NodePtr& node, const OrderedMap<ColorStyle>& colorStyles,
                    const OrderedMap<TextStyle>& textStyles) {
    // A null record is passed back as it is.
    if (!node)
        return node;
    const LinkedStyles linked = linkedStyles(*node, colorStyles, textStyles);
    // Every edit re-applies the links, so most linked nodes already hold their style's values.
    if (!linked.any() || !lagsBehind(*node, linked))
        return node;
    // A new record is made only once a difference has been found. Otherwise the caller gets back
    // the very same pointer.
    auto styled = makeEditableNode(*node);
    writeStyles(*styled, linked);
    return styled;
}

} // namespace quorvia
