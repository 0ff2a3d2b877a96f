// SPDX-License-Identifier: MIT
#include "base/ordered_map.h"

#include <algorithm>
#include <array>

namespace quorvia::detail {
namespace {

constexpr unsigned kBits = 5;
// 13 levels of 5 bits cover a 64-bit hash; below them entries with equal hashes share a list.
constexpr unsigned kCollisionLevel = 13;

struct Entry {
    std::uint64_t hash;
    std::uint32_t position;
};

std::uint32_t digitAt(std::uint64_t hash, unsigned level) {
    return static_cast<std::uint32_t>(hash >> (kBits * level)) & 31u;
}

std::uint32_t bitFor(std::uint64_t hash, unsigned level) {
    return std::uint32_t{1} << digitAt(hash, level);
}

// Rank of `bit` among the set bits of `map`: where its item sits in the compact array.
std::ptrdiff_t rankOf(std::uint32_t map, std::uint32_t bit) {
    return std::popcount(map & (bit - 1));
}

} // namespace

// A trie node in compact form: a slot holds either one entry or a child, each array in bit
// order. At the collision level only `entries` is used, as a plain list.
struct HashIndex::Node {
    std::uint32_t dataMap = 0;
    std::uint32_t nodeMap = 0;
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<const Node>> children;
};

namespace {

using Child = std::shared_ptr<const HashIndex::Node>;

// Adds an entry whose key is not present yet.
void insertAt(Child& slot, unsigned level, const Entry& entry) {
    auto& node = editable(slot);
    if (level >= kCollisionLevel) {
        node.entries.push_back(entry);
        return;
    }
    const auto bit = bitFor(entry.hash, level);
    if (node.nodeMap & bit) {
        insertAt(node.children[static_cast<std::size_t>(rankOf(node.nodeMap, bit))], level + 1,
                 entry);
        return;
    }
    const auto at = node.entries.begin() + rankOf(node.dataMap, bit);
    if (!(node.dataMap & bit)) {
        node.dataMap |= bit;
        node.entries.insert(at, entry);
        return;
    }
    // The slot is taken: both entries move one level down.
    const Entry resident = *at;
    node.entries.erase(at);
    node.dataMap &= ~bit;
    Child child;
    insertAt(child, level + 1, resident);
    insertAt(child, level + 1, entry);
    node.nodeMap |= bit;
    node.children.insert(node.children.begin() + rankOf(node.nodeMap, bit), std::move(child));
}

bool contains(const HashIndex::Node* node, unsigned level, const Entry& entry) {
    while (node) {
        if (level >= kCollisionLevel) {
            return std::any_of(node->entries.begin(), node->entries.end(),
                               [&](const Entry& e) { return e.position == entry.position; });
        }
        const auto bit = bitFor(entry.hash, level);
        if (node->dataMap & bit) {
            return node->entries[static_cast<std::size_t>(rankOf(node->dataMap, bit))].position ==
                   entry.position;
        }
        if (!(node->nodeMap & bit))
            return false;
        node = node->children[static_cast<std::size_t>(rankOf(node->nodeMap, bit))].get();
        ++level;
    }
    return false;
}

// Removes an entry that is known to be present.
void eraseAt(Child& slot, unsigned level, const Entry& entry) {
    auto& node = editable(slot);
    if (level >= kCollisionLevel) {
        std::erase_if(node.entries, [&](const Entry& e) { return e.position == entry.position; });
        return;
    }
    const auto bit = bitFor(entry.hash, level);
    if (node.dataMap & bit) {
        node.entries.erase(node.entries.begin() + rankOf(node.dataMap, bit));
        node.dataMap &= ~bit;
        return;
    }
    const auto at = node.children.begin() + rankOf(node.nodeMap, bit);
    eraseAt(*at, level + 1, entry);
    const auto& child = **at;
    const bool emptied = child.entries.empty() && child.children.empty();
    const bool lone = child.entries.size() == 1 && child.children.empty();
    if (!emptied && !lone)
        return;
    // Keep the trie compact: an emptied child goes, a lone entry moves up into this slot.
    const Entry moved = lone ? child.entries.front() : Entry{};
    node.children.erase(at);
    node.nodeMap &= ~bit;
    if (lone) {
        node.dataMap |= bit;
        node.entries.insert(node.entries.begin() + rankOf(node.dataMap, bit), moved);
    }
}

} // namespace

std::uint32_t HashIndex::find(std::uint64_t hash, Matcher matches, const void* context) const {
    const Node* node = root_.get();
    for (unsigned level = 0; node; ++level) {
        if (level >= kCollisionLevel) {
            for (const auto& e : node->entries) {
                if (e.hash == hash && matches(context, e.position))
                    return e.position;
            }
            return npos;
        }
        const auto bit = bitFor(hash, level);
        if (node->dataMap & bit) {
            const auto& e = node->entries[static_cast<std::size_t>(rankOf(node->dataMap, bit))];
            return e.hash == hash && matches(context, e.position) ? e.position : npos;
        }
        if (!(node->nodeMap & bit))
            return npos;
        node = node->children[static_cast<std::size_t>(rankOf(node->nodeMap, bit))].get();
    }
    return npos;
}

namespace {

// Builds the trie that inserting the entries one by one would give: a digit held by one entry
// keeps it in place, a digit shared by several gets a child one level down. Each node sorts its
// range by its digit (a stable counting sort, so equal hashes stay in position order).
class IndexBuilder {
public:
    IndexBuilder(std::span<Entry> entries, HashIndex::SameKeys same, const void* context)
        : entries_(entries), scratch_(entries.size()), same_(same), context_(context) {}

    // The node for entries_[first, last), all of which share the digits below `level`; null
    // when two of them hold the same key.
    Child build(std::size_t first, std::size_t last, unsigned level) {
        auto node = std::make_shared<HashIndex::Node>();
        const auto range = entries_.subspan(first, last - first);
        if (level >= kCollisionLevel) {
            for (std::size_t a = 0; a < range.size(); ++a) {
                for (std::size_t b = a + 1; b < range.size(); ++b) {
                    if (same_(context_, range[a].position, range[b].position))
                        return nullptr;
                }
            }
            node->entries.assign(range.begin(), range.end());
            return node;
        }
        std::array<std::size_t, 33> start{};
        for (const Entry& e : range)
            ++start[digitAt(e.hash, level) + 1];
        std::size_t singles = 0;
        std::size_t groups = 0;
        for (std::size_t d = 0; d < 32; ++d) {
            singles += start[d + 1] == 1;
            groups += start[d + 1] > 1;
            start[d + 1] += start[d];
        }
        auto next = start;
        for (const Entry& e : range)
            scratch_[first + next[digitAt(e.hash, level)]++] = e;
        std::copy(scratch_.begin() + static_cast<std::ptrdiff_t>(first),
                  scratch_.begin() + static_cast<std::ptrdiff_t>(last), range.begin());

        node->entries.reserve(singles);
        node->children.reserve(groups);
        for (std::uint32_t d = 0; d < 32; ++d) {
            const std::size_t count = start[d + 1] - start[d];
            if (count == 1) {
                node->dataMap |= std::uint32_t{1} << d;
                node->entries.push_back(range[start[d]]);
            } else if (count > 1) {
                auto child = build(first + start[d], first + start[d + 1], level + 1);
                if (!child)
                    return nullptr;
                node->nodeMap |= std::uint32_t{1} << d;
                node->children.push_back(std::move(child));
            }
        }
        return node;
    }

private:
    std::span<Entry> entries_;
    std::vector<Entry> scratch_;
    HashIndex::SameKeys same_;
    const void* context_;
};

} // namespace

bool HashIndex::assign(std::span<const std::uint64_t> hashes, SameKeys same, const void* context) {
    root_.reset();
    if (hashes.empty())
        return true;
    std::vector<Entry> entries(hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i)
        entries[i] = Entry{hashes[i], static_cast<std::uint32_t>(i)};
    root_ = IndexBuilder(entries, same, context).build(0, entries.size(), 0);
    return root_ != nullptr;
}

void HashIndex::insert(std::uint64_t hash, std::uint32_t position) {
    insertAt(root_, 0, Entry{hash, position});
}

void HashIndex::erase(std::uint64_t hash, std::uint32_t position) {
    const Entry entry{hash, position};
    if (contains(root_.get(), 0, entry))
        eraseAt(root_, 0, entry);
}

} // namespace quorvia::detail
