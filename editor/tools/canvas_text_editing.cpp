// SPDX-License-Identifier: MIT
// On-canvas text editing: making a text where the text tool is pressed, and opening, updating,
// committing and cancelling the text being edited.
#include "base/text.h"
#include "editor/model/model.h"
#include "editor/model/node_pool.h"
#include "editor/tools/canvas_gestures.h"

#include <memory>

namespace quorvia {
namespace {

constexpr std::size_t kLayerNameUnits = 24;
constexpr double kNewTextLineHeight = 1.2;
constexpr double kNewTextWeight = 400;

// The length in bytes of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string textLayerName(std::string_view text) {
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        // Characters beyond the Basic Multilingual Plane take two UTF-16 code units.
        const std::size_t cost = length == 4 ? 2 : 1;
        if (units + cost > kLayerNameUnits)
            break;
        units += cost;
        at += length;
    }
    return std::string(text.substr(0, at));
}

void CanvasGestures::createTextAt(Point world) {
    const auto held = holdNotifications();
    const NodePtr page = document_.getRootPage();
    if (!page)
        return;
    const DocumentState& state = document_.state();
    std::string parentId = page->id;
    for (const std::string& id : state.selectedIds) {
        const NodePtr selected = state.document.nodes.get(id);
        if (selected && selected->type == NodeType::Frame) {
            parentId = id;
            break;
        }
    }
    std::size_t siblings = 0;
    for (const auto& [id, node] : state.document.nodes) {
        if (node && node->parentId == parentId)
            ++siblings;
    }

    Node text;
    text.id = makeId("text");
    text.type = NodeType::Text;
    text.name = newNodeName("Text", countNodesOfType(state.document.nodes, NodeType::Text));
    text.parentId = parentId;
    text.visible = true;
    text.locked = false;
    // A count of the parent's nodes puts the text in front of them without looking at their
    // own sort orders.
    text.sortOrder = static_cast<double>(siblings);
    text.x = snap(world.x);
    text.y = snap(world.y);
    text.rotation = 0;
    text.opacity = 1;
    text.text = std::string();
    text.fontSize = kDefaultFontSize;
    text.fontFamily = std::string(fontFamilies.front());
    text.fontWeight = kNewTextWeight;
    text.textAlign = "left";
    text.lineHeight = kNewTextLineHeight;
    text.fill = "#000000";
    text.width = estimateTextWidth("", kDefaultFontSize);
    const std::string id = text.id;

    document_.recordHistory();
    file_.markDirty();
    document_.addNode(makeNode(std::move(text)));
    startTextEdit(id);
}

void CanvasGestures::startTextEdit(std::string_view id) {
    const auto held = holdNotifications();
    const NodePtr node = document_.state().document.nodes.get(id);
    if (!node)
        return;
    document_.selectNode(id);
    textEdit_ = TextEditRecord{node->id, node->text.value_or(std::string()), node->x, node->y,
                               node->fontSize.value_or(kDefaultFontSize)};
    notify();
}

void CanvasGestures::textChanged(std::string value) {
    const auto held = holdNotifications();
    if (!textEdit_ || textEdit_->value == value)
        return;
    textEdit_->value = std::move(value);
    NodePatch patch;
    patch.text.set(textEdit_->value);
    patch.width.set(estimateTextWidth(textEdit_->value, textEdit_->fontSize));
    document_.updateNode(textEdit_->id, patch);
    notify();
}

void CanvasGestures::commitTextEdit(std::string_view value) {
    const auto held = holdNotifications();
    if (!textEdit_)
        return;
    // Closed before anything changes, so that an editor losing the focus on its way out finds
    // nothing left to commit.
    const TextEditRecord record = std::move(*textEdit_);
    textEdit_.reset();
    const std::string trimmed = trimWhitespace(value);
    if (document_.state().document.nodes.contains(record.id)) {
        if (trimmed.empty()) {
            // An empty text would be an invisible layer: it goes (its own undo step).
            document_.setSelectedIds({record.id});
            document_.deleteSelected();
            file_.markDirty();
        } else {
            document_.recordHistory();
            file_.markDirty();
            NodePatch patch;
            patch.text.set(trimmed);
            patch.name.set(textLayerName(trimmed));
            patch.width.set(estimateTextWidth(trimmed, record.fontSize));
            document_.updateNode(record.id, patch);
        }
    }
    notify();
}

void CanvasGestures::cancelTextEdit() {
    const auto held = holdNotifications();
    if (!textEdit_)
        return;
    const TextEditRecord record = std::move(*textEdit_);
    textEdit_.reset();
    if (trimWhitespace(record.value).empty() &&
        document_.state().document.nodes.contains(record.id)) {
        document_.setSelectedIds({record.id});
        document_.deleteSelected();
        file_.markDirty();
    }
    notify();
}

} // namespace quorvia
