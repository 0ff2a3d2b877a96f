// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"
#include "editor/model/node.h"

#include <string>
#include <string_view>

namespace quorvia {

// The view of the canvas: a world point p shows at p × zoom + (x, y) screen pixels.
struct Camera {
    double x = 0;
    double y = 0;
    double zoom = 1;

    bool operator==(const Camera&) const = default;
};

// A named colour; `color` is a colour string such as "#0D99FF".
struct ColorStyle {
    std::string id;
    std::string name;
    std::string color;

    bool operator==(const ColorStyle&) const = default;
};

// A named text appearance. The defaults are those of a newly created text style;
// `lineHeight` multiplies the font size.
struct TextStyle {
    std::string id;
    std::string name;
    std::string fontFamily = "Inter, sans-serif";
    double fontSize = 16;
    double fontWeight = 400;
    double lineHeight = 1.4;
    std::string textAlign = "left";
    std::string fill = "#000000";

    bool operator==(const TextStyle&) const = default;
};

// A component definition: copies of its source node (`rootNodeId`) and every descendant, with
// the absolute coordinates they had when captured, source first and then depth first in
// document order. `width`, `height` are the source's size. Copying one shares the node records.
struct Component {
    std::string id;
    std::string name;
    std::string rootNodeId;
    double width = 0;
    double height = 0;
    OrderedMap<NodePtr> nodes;
    // The document's node map `nodes` was captured from, when known (empty when not; never
    // saved, never compared). A refresh looks only at what changed since then.
    OrderedMap<NodePtr> capturedFrom;

    // Nodes compare by content, not by pointer.
    bool operator==(const Component& other) const;
};

// Same keys in the same order, and equal node records (not merely the same pointers).
bool sameNodes(const OrderedMap<NodePtr>& a, const OrderedMap<NodePtr>& b);

// How the top level of a file was spelled, so that Save writes back what the editor did not
// change exactly as it was read. Each member is written back as read while the editor's value is
// still what reading it gave.
struct FileSpelling {
    // Top-level keys this version does not know, in file order.
    std::vector<RawMember> extra;
    // "camera", "colorStyles", "textStyles" or "components" when the reader could not take the
    // value as it was (another JSON type, or a camera with members missing or of other types);
    // an empty text for a section the file lacked.
    std::vector<RawMember> sections;
    // Entries of the three maps, keyed by their member key, that the reader had to complete or
    // convert, or could not take at all (not an object).
    std::vector<RawMember> colorStyles;
    std::vector<RawMember> textStyles;
    std::vector<RawMember> components;
};

// The styles and components of a document, each keyed by id in document order, and the spelling
// of the file they came from.
struct Assets {
    OrderedMap<ColorStyle> colorStyles;
    OrderedMap<TextStyle> textStyles;
    OrderedMap<Component> components;
    FileSpelling spelling;
};

// One open document: every page and object of every page in `nodes` (keyed by id, in document
// order; the tree is given by each node's parentId), the page shown, the camera, the styles and
// the components. Copying a Document is cheap: the maps share their storage and records.
struct Document {
    OrderedMap<NodePtr> nodes;
    std::string activePageId;
    Camera camera;
    OrderedMap<ColorStyle> colorStyles;
    OrderedMap<TextStyle> textStyles;
    OrderedMap<Component> components;
    // Empty for a document that was not opened from a file.
    FileSpelling spelling;
};

// A fresh copy of the four default colour styles, the three default text styles and no
// components.
Assets defaultAssets();
// The "Desktop" frame a new page starts with.
Node defaultFrameForPage(std::string_view pageId, std::string_view frameId);
// A new document: page "page-1" holding frame "frame-1", the default assets, camera 0, 0, 1.
Document defaultDocument();

} // namespace quorvia
