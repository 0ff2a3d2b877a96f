// SPDX-License-Identifier: MIT
#include "editor/model/children_index.h"

#include "base/thread_runs.h"
#include "editor/model/model.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace quorvia {
namespace {

// Ids are short: eight bytes at a time, then a final mix.
std::uint64_t hashId(std::string_view id) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = id.size() * K;
    std::size_t i = 0;
    for (; i + 8 <= id.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, id.data() + i, 8);
        h = std::rotl(h ^ word, 29) * K;
    }
    if (i < id.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, id.data() + i, id.size() - i);
        h = std::rotl(h ^ word, 29) * K;
    }
    return h ^ (h >> 32);
}

// Fewer nodes than this per run are not worth a thread of their own.
constexpr std::size_t NodesPerRun = 16384;
// Nor fewer parents than this to look up in the map.
constexpr std::size_t ParentsPerRun = 512;

// Map entries (by the address of their value) → parent number. Addresses hash without reading
// the entry, so probing it for every node costs no trip to the node's key.
class EntryTable {
public:
    explicit EntryTable(std::size_t expected)
        : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 16))) {}

    void add(const NodePtr* entry, std::uint32_t number) {
        std::size_t slot = locate(entry);
        if (slots_[slot].entry == nullptr)
            ++size_;
        slots_[slot] = {entry, number};
    }
    std::uint32_t find(const NodePtr* entry) const {
        const Slot& s = slots_[locate(entry)];
        return s.entry ? s.number : ChildrenIndex::npos;
    }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        const NodePtr* entry = nullptr;
        std::uint32_t number = ChildrenIndex::npos;
    };

    std::size_t locate(const NodePtr* entry) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot =
            (reinterpret_cast<std::uintptr_t>(entry) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (slots_[slot].entry != nullptr && slots_[slot].entry != entry)
            slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

} // namespace

// The distinct parent ids named by the nodes, numbered in order of first mention. Few next to
// the nodes, so the table stays in cache while every node is looked up in it.
class ChildrenIndex::ParentTable {
public:
    explicit ParentTable(std::size_t expected)
        : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 16))) {}

    std::uint32_t add(std::string_view id) {
        std::size_t slot = locate(id, hashId(id));
        if (slots_[slot].number == ChildrenIndex::npos) {
            if (ids_.size() * 2 >= slots_.size()) {
                grow();
                slot = locate(id, hashId(id));
            }
            slots_[slot] = {hashId(id), static_cast<std::uint32_t>(ids_.size())};
            ids_.emplace_back(id);
        }
        return slots_[slot].number;
    }

    // The number of `id`, or npos when no node names it.
    std::uint32_t find(std::string_view id) const { return slots_[locate(id, hashId(id))].number; }

    std::uint32_t size() const { return static_cast<std::uint32_t>(ids_.size()); }
    std::string_view id(std::uint32_t number) const { return ids_[number]; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t number = ChildrenIndex::npos;
    };

    std::size_t locate(std::string_view id, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot].number != ChildrenIndex::npos &&
               (slots_[slot].hash != hash || ids_[slots_[slot].number] != id))
            slot = (slot + 1) & mask;
        return slot;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.number == ChildrenIndex::npos)
                continue;
            std::size_t slot = s.hash & mask;
            while (slots_[slot].number != ChildrenIndex::npos)
                slot = (slot + 1) & mask;
            slots_[slot] = s;
        }
    }

    std::vector<Slot> slots_;
    // Own copies: comparing against the naming node's text would fetch that node again.
    std::vector<std::string> ids_;
};

ChildrenIndex::ChildrenIndex(const OrderedMap<NodePtr>& nodes, Scope scope) {
    entries_.reserve(nodes.size());
    for (const auto& entry : nodes)
        entries_.push_back(&entry);
    const std::uint32_t n = size();

    // Each eligible node's parent, as a number in the table of named parents. The nodes are read
    // in runs at once, each run numbering the parents it meets in a table of its own.
    // Records are asked for early, and the map entries that point to them earlier still.
    const std::size_t runs = threadRunCount(n, NodesPerRun);
    std::vector<ParentTable> tables;
    tables.reserve(runs);
    for (std::size_t run = 0; run < runs; ++run)
        tables.emplace_back(
            std::min<std::size_t>(1024, runStart(n, runs, run + 1) - runStart(n, runs, run)));
    const bool visibleOnly = scope == Scope::Visible;
    const bool inSiblingOrder = scope != Scope::Stored;
    std::vector<std::uint32_t> parentOf(n, npos);
    std::vector<double> order(inSiblingOrder ? n : 0, 0);
    runOnThreads(runs, [&](std::size_t run) {
        constexpr std::uint32_t Ahead = 8;
        std::string_view lastParent;
        std::uint32_t lastNumber = npos;
        const auto last = static_cast<std::uint32_t>(runStart(n, runs, run + 1));
        for (auto i = static_cast<std::uint32_t>(runStart(n, runs, run)); i < last; ++i) {
            if (i + 2 * Ahead < last)
                __builtin_prefetch(&entries_[i + 2 * Ahead]->second);
            if (i + Ahead < last) {
                // type, parentId, visible and sortOrder span the first three lines of a record
                const char* ahead =
                    reinterpret_cast<const char*>(entries_[i + Ahead]->second.get());
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            const Node* node = entries_[i]->second.get();
            if (!node || !node->parentId)
                continue;
            if (visibleOnly && !node->visible)
                continue;
            if (inSiblingOrder && node->type == NodeType::Page)
                continue;
            // Siblings mostly come together, so the last parent is tried before the table.
            if (lastNumber == npos || *node->parentId != lastParent) {
                lastParent = *node->parentId;
                lastNumber = tables[run].add(lastParent);
            }
            parentOf[i] = lastNumber;
            if (inSiblingOrder)
                order[i] = siblingOrder(*node);
        }
    });
    // One numbering for all: the later runs' parents join the first run's table in the order
    // each run met them, so numbers still follow the order of first mention in the document.
    ParentTable& parents = tables[0];
    for (std::size_t run = 1; run < runs; ++run) {
        std::vector<std::uint32_t> number(tables[run].size());
        for (std::uint32_t k = 0; k < tables[run].size(); ++k)
            number[k] = parents.add(tables[run].id(k));
        const auto last = static_cast<std::uint32_t>(runStart(n, runs, run + 1));
        for (auto i = static_cast<std::uint32_t>(runStart(n, runs, run)); i < last; ++i) {
            if (parentOf[i] != npos)
                parentOf[i] = number[parentOf[i]];
        }
    }

    // Which node each named parent is. Looked up by id in the map for the few named parents,
    // then matched by entry address, so the many node keys are never read.
    numberOf_.assign(n, npos);
    std::vector<std::uint32_t>& nodeOfParent = nodeOfParent_;
    nodeOfParent.assign(parents.size(), npos);
    EntryTable named(parents.size());
    {
        // Each lookup is a chain of misses, so the few lookups are shared out too.
        std::vector<const NodePtr*> slots(parents.size());
        const std::size_t lookupRuns = threadRunCount(parents.size(), ParentsPerRun);
        runOnThreads(lookupRuns, [&](std::size_t run) {
            const auto last = runStart(parents.size(), lookupRuns, run + 1);
            for (auto k = runStart(parents.size(), lookupRuns, run); k < last; ++k)
                slots[k] = nodes.find(parents.id(static_cast<std::uint32_t>(k)));
        });
        for (std::uint32_t k = 0; k < parents.size(); ++k) {
            if (slots[k])
                named.add(slots[k], k);
        }
    }
    if (named.size() > 0) {
        runOnThreads(runs, [&](std::size_t run) {
            const auto last = static_cast<std::uint32_t>(runStart(n, runs, run + 1));
            for (auto i = static_cast<std::uint32_t>(runStart(n, runs, run)); i < last; ++i) {
                const std::uint32_t number = named.find(&entries_[i]->second);
                if (number == npos)
                    continue;
                // Each named parent is one entry, so no two runs write the same number.
                numberOf_[i] = number;
                nodeOfParent[number] = i;
            }
        });
    }

    // Children grouped by parent number, in document order within each group.
    const std::size_t p = parents.size();
    childStart_.assign(p + 2, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (parentOf[i] != npos && nodeOfParent[parentOf[i]] != npos)
            ++childStart_[parentOf[i] + 2];
    }
    for (std::size_t k = 2; k < p + 2; ++k)
        childStart_[k] += childStart_[k - 1];
    childList_.resize(childStart_[p + 1]);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (parentOf[i] != npos && nodeOfParent[parentOf[i]] != npos)
            childList_[childStart_[parentOf[i] + 1]++] = i;
    }
    childStart_.pop_back();

    // Sort only where sortOrder disagrees with document order.
    const auto byOrder = [&](std::uint32_t a, std::uint32_t b) { return order[a] < order[b]; };
    for (std::size_t k = 0; inSiblingOrder && k < p; ++k) {
        const auto begin = childList_.begin() + childStart_[k];
        const auto end = childList_.begin() + childStart_[k + 1];
        if (!std::is_sorted(begin, end, byOrder))
            std::stable_sort(begin, end, byOrder);
    }
    parents_ = std::make_unique<ParentTable>(std::move(parents));
}

ChildrenIndex::~ChildrenIndex() = default;
ChildrenIndex::ChildrenIndex(ChildrenIndex&&) noexcept = default;
ChildrenIndex& ChildrenIndex::operator=(ChildrenIndex&&) noexcept = default;

std::span<const std::uint32_t> ChildrenIndex::children(std::uint32_t parent) const {
    const std::uint32_t number = numberOf_[parent];
    if (number == npos)
        return {};
    return {childList_.data() + childStart_[number], childList_.data() + childStart_[number + 1]};
}

std::uint32_t ChildrenIndex::pageOrFirst(std::string_view pageId) const {
    const auto isPage = [&](std::uint32_t i) { return node(i) && node(i)->type == NodeType::Page; };
    std::uint32_t first = npos;
    for (std::uint32_t i = 0; i < size(); ++i) {
        if (!isPage(i))
            continue;
        if (entries_[i]->first == pageId)
            return i;
        if (first == npos)
            first = i;
    }
    return first;
}

std::uint32_t ChildrenIndex::parentNamed(std::string_view id) const {
    const std::uint32_t number = parents_ ? parents_->find(id) : npos;
    return number == npos ? npos : nodeOfParent_[number];
}

} // namespace quorvia
