// SPDX-License-Identifier: MIT
#include "editor/document/instance_copies.h"

#include "editor/document/components.h"
#include "editor/geometry/lines.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvia {
namespace {

// The copies instances draw, owned together. A scene holds the arena, not each record, so that
// building and dropping a scene of 200,000 copies touches one count. Copies are only ever
// added; when most of them are no longer drawn, the live ones move to a fresh arena, and the
// old one keeps that fresh one alive for the scenes still drawing from it.
struct CopyArena {
    std::vector<NodePtr> records;
    std::shared_ptr<const CopyArena> successor;
};

// Past this many copies no longer drawn (and a quarter of those drawn), the live ones move.
constexpr std::size_t kMinGarbage = 4096;

// Whether a node of a component keeps its copies from repeating another instance's, moved: a
// picture may still be decoding, and a line end may follow a node that lies elsewhere.
bool breaksRepeats(const Node& node) {
    return node.type == NodeType::Image ||
           (node.type == NodeType::Line && (node.startAnchor || node.endAnchor));
}

} // namespace

// What one instance drew: its record, the component records its copies were made from, and
// where the copies are in the arena.
struct Drawn {
    NodePtr instance;
    std::shared_ptr<const std::vector<NodePtr>> sources;
    std::vector<std::uint32_t> slots;
};

// One walk's copies, by instance id, the styles they were made with and their arena.
struct InstanceCopies::Build {
    OrderedMap<ColorStyle> colorStyles;
    OrderedMap<TextStyle> textStyles;
    std::shared_ptr<CopyArena> arena;
    std::unordered_map<std::string, Drawn> instances;
};

InstanceCopies::InstanceCopies() = default;
InstanceCopies::~InstanceCopies() = default;

struct InstanceDrawing::State {
    // What a component draws, worked out once per walk for all its instances.
    struct Expansion {
        std::unique_ptr<const ComponentExpansion> drawing;
        std::shared_ptr<const std::vector<NodePtr>> sources;
        bool hasLines = false;
        bool repeats = true;        // nothing of it breaks repeats
        bool anchorsInside = false; // a line of it attached to a node of it
        // The run of the first instance whose copies others repeat, and where that instance is.
        std::optional<std::uint32_t> model;
        Point modelAt;
    };

    const Document& document;
    InstanceCopies* reuse;
    const InstanceCopies::Build* last = nullptr; // usable only while the styles are the same
    InstanceCopies::Build next;
    std::unordered_map<const Component*, Expansion> expansions;

    State(const Document& doc, InstanceCopies* copies) : document(doc), reuse(copies) {
        const InstanceCopies::Build* before = reuse ? reuse->last_.get() : nullptr;
        // Copies carry the styles they were made with.
        if (before && before->colorStyles.sharesStorageWith(doc.colorStyles) &&
            before->textStyles.sharesStorageWith(doc.textStyles))
            last = before;
        next.colorStyles = doc.colorStyles;
        next.textStyles = doc.textStyles;
        next.arena = before ? before->arena : std::make_shared<CopyArena>();
    }

    Expansion& expansionOf(const Component& component) {
        Expansion& expansion = expansions[&component];
        if (expansion.drawing)
            return expansion;
        expansion.drawing = std::make_unique<const ComponentExpansion>(component);
        expansion.sources =
            std::make_shared<const std::vector<NodePtr>>(expansion.drawing->sources());
        for (const NodePtr& node : *expansion.sources) {
            expansion.hasLines = expansion.hasLines || node->type == NodeType::Line;
            expansion.repeats = expansion.repeats && !breaksRepeats(*node);
        }
        expansion.anchorsInside = anchorsInside(component, *expansion.sources);
        return expansion;
    }

    static bool anchorsInside(const Component& component, const std::vector<NodePtr>& nodes) {
        const auto inside = [&](const std::optional<std::string>& anchor) {
            return anchor && component.nodes.contains(*anchor);
        };
        return std::any_of(nodes.begin(), nodes.end(), [&](const NodePtr& node) {
            return node->type == NodeType::Line &&
                   (inside(node->startAnchor) || inside(node->endAnchor));
        });
    }

    // The last walk's copies of this very instance record, when every copy moved by the same
    // offset as then: the same root record.
    const Drawn* earlier(const Node& instance, const Expansion& expansion) const {
        if (!last)
            return nullptr;
        const auto found = last->instances.find(instance.id);
        if (found == last->instances.end())
            return nullptr;
        const Drawn& drawn = found->second;
        if (drawn.instance.get() != &instance || !drawn.sources ||
            drawn.sources->size() != expansion.sources->size() ||
            drawn.slots.size() != expansion.sources->size() || drawn.sources->empty() ||
            drawn.sources->front() != expansion.sources->front())
            return nullptr;
        return &drawn;
    }

    // Resolves the ends of the lines among out[first..]: attached inside the component, to this
    // instance's copies; otherwise to the document's nodes.
    void resolveLines(const Component& component, const Expansion& expansion,
                      std::vector<NodePtr>& out, std::size_t first) const {
        const auto copies = std::span<NodePtr>(out).subspan(first);
        const bool inside =
            expansion.anchorsInside ||
            anchorsInside(component, std::vector<NodePtr>(copies.begin(), copies.end()));
        if (!inside) {
            for (NodePtr& node : copies)
                if (node->type == NodeType::Line)
                    node = withResolvedEnds(node, document.nodes);
            return;
        }
        // Ends are looked up by id only, so the copies and the outside nodes lines attach to are
        // all the lookup needs.
        OrderedMap<NodePtr> here;
        for (const NodePtr& node : copies)
            here.insertOrAssign(node->id, node);
        for (const NodePtr& node : copies) {
            if (node->type != NodeType::Line)
                continue;
            for (const auto& anchor : {node->startAnchor, node->endAnchor})
                if (anchor && !here.contains(*anchor))
                    if (NodePtr target = document.nodes.get(*anchor))
                        here.insertOrAssign(*anchor, std::move(target));
        }
        for (NodePtr& node : copies)
            if (node->type == NodeType::Line)
                node = withResolvedEnds(node, here);
    }

    // Moves the live copies to a fresh arena when most of the arena is no longer drawn.
    void compact() {
        std::size_t live = 0;
        for (const auto& [id, drawn] : next.instances)
            live += drawn.slots.size();
        CopyArena& arena = *next.arena;
        if (arena.records.size() - live <= std::max(kMinGarbage, live / 4))
            return;
        auto fresh = std::make_shared<CopyArena>();
        fresh->records.reserve(live);
        for (auto& [id, drawn] : next.instances)
            for (std::uint32_t& slot : drawn.slots) {
                fresh->records.push_back(std::move(arena.records[slot]));
                slot = static_cast<std::uint32_t>(fresh->records.size() - 1);
            }
        arena.successor = fresh;
        next.arena = std::move(fresh);
    }
};

InstanceDrawing::InstanceDrawing(const Document& document, InstanceCopies* reuse)
    : state_(std::make_unique<State>(document, reuse)) {}

InstanceDrawing::~InstanceDrawing() = default;

void InstanceDrawing::append(const NodePtr& record, std::vector<NodePtr>& out,
                             std::vector<InstanceRun>& runs) {
    State& state = *state_;
    const Node& instance = *record;
    if (!instance.componentId)
        return;
    const Component* component = state.document.components.find(*instance.componentId);
    if (!component)
        return;
    State::Expansion& expansion = state.expansionOf(*component);
    const std::size_t count = expansion.sources->size();
    if (count == 0)
        return;

    const Drawn* before = state.earlier(instance, expansion);
    Drawn now{record, expansion.sources, std::vector<std::uint32_t>(count)};
    CopyArena& arena = *state.next.arena;
    const std::shared_ptr<const CopyArena> owner = state.next.arena;
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t slot;
        if (before && (*before->sources)[i] == (*expansion.sources)[i]) {
            slot = before->slots[i];
        } else {
            arena.records.push_back(makeNode(expansion.drawing->copy(
                i, instance, state.document.colorStyles, state.document.textStyles)));
            slot = static_cast<std::uint32_t>(arena.records.size() - 1);
        }
        now.slots[i] = slot;
        out.emplace_back(owner, arena.records[slot].get());
    }
    const bool overridden = instance.overrides && !instance.overrides->empty();
    if (expansion.hasLines || overridden)
        state.resolveLines(*component, expansion, out, first);
    if (expansion.repeats && !overridden) {
        if (!expansion.model) {
            expansion.model = static_cast<std::uint32_t>(runs.size());
            expansion.modelAt = {instance.x, instance.y};
        }
        runs.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count),
                        *expansion.model, instance.x - expansion.modelAt.x,
                        instance.y - expansion.modelAt.y});
    }
    if (state.reuse)
        state.next.instances.insert_or_assign(instance.id, std::move(now));
}

void InstanceDrawing::finish() {
    State& state = *state_;
    if (!state.reuse)
        return;
    state.compact();
    state.reuse->last_ = std::make_unique<InstanceCopies::Build>(std::move(state.next));
}

} // namespace quorvia
