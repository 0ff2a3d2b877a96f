// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvia {
namespace detail {

// Copy-on-write access to a shared tree node: the node is reused while this owner is its only
// holder and replaced by a private copy otherwise (an empty slot gets a fresh node). Edits must
// go from the root down, so that copying a parent raises its children's counts before they are
// looked at.
template <class T> T& editable(std::shared_ptr<const T>& node) {
    if (!node) {
        node = std::make_shared<T>();
    } else if (node.use_count() != 1) {
        node = std::make_shared<T>(*node);
    }
    // Every node is created non-const above, so writing through it is allowed.
    return const_cast<T&>(*node);
}

// Persistent hash index from a 64-bit key hash to a position in the order of an OrderedMap.
// It stores no keys: the caller confirms a candidate by comparing the key at that position.
// A hash array mapped trie (5 bits per level); entries whose whole hash collides share a list
// at the bottom level. Copies share structure; an insert or erase copies one path.
class HashIndex {
public:
    static constexpr std::uint32_t npos = UINT32_MAX;
    // Says whether the live entry at `position` holds the key being looked for.
    using Matcher = bool (*)(const void* context, std::uint32_t position);
    // Says whether the entries at two positions hold the same key.
    using SameKeys = bool (*)(const void* context, std::uint32_t a, std::uint32_t b);

    std::uint32_t find(std::uint64_t hash, Matcher matches, const void* context) const;
    // The key must not be present yet.
    void insert(std::uint64_t hash, std::uint32_t position);
    // Removes the entry for exactly this hash and position, if there is one.
    void erase(std::uint64_t hash, std::uint32_t position);
    void clear() { root_.reset(); }
    // Replaces the index by one of positions 0 .. hashes.size() - 1, position p under hashes[p],
    // built in a few linear passes instead of one insert at a time. Returns false, leaving the
    // index empty, when two of those positions hold the same key.
    bool assign(std::span<const std::uint64_t> hashes, SameKeys same, const void* context);

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

} // namespace detail

// An insertion-ordered map from string keys to values ("document order"): replacing a value
// keeps its place, erasing drops it, a new key goes last. Iteration follows that order.
//
// The map is persistent. Copying it copies two pointers; a change copies only the path to the
// chunk it touches, so a copy plus one change costs memory in proportion to the change.
// Invariants:
//  - Entries live in slots numbered by insertion; slot p sits in leaf chunk p / 32 of a trie of
//    32-way chunks. An erased entry leaves a tombstone (its liveMask bit cleared, key and value
//    emptied); when tombstones outnumber live entries the map is rebuilt without them.
//  - The hash index maps every live key to its slot and nothing else.
//  - Chunks are immutable once shared between maps; a chunk held by only one map may be edited
//    in place. So two threads may read (and copy) different map objects that share chunks, but
//    one map object must not be read while it is being changed.
// Iterators and pointers returned by `find` stay valid until this map object next changes.
template <class V> class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;

private:
    static constexpr unsigned kBits = 5;
    static constexpr std::uint32_t kWidth = 1u << kBits;
    static constexpr std::uint32_t kMask = kWidth - 1;
    static constexpr std::uint32_t npos = detail::HashIndex::npos;

    // The order trie is made of chunks: branches hold up to 32 children, leaves up to 32 slots
    // (filled in order; only the last leaf may be partly filled). Both are fixed arrays, so a
    // step down the trie is one memory access.
    struct Chunk {};
    struct Branch : Chunk {
        std::array<std::shared_ptr<const Chunk>, kWidth> children;
    };
    struct Leaf : Chunk {
        std::array<value_type, kWidth> entries;
        std::uint32_t liveMask = 0; // bit i: entries[i] is a live entry, not a tombstone
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return leaf_->entries[pos_ & kMask]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            ++pos_;
            settle();
            return *this;
        }
        const_iterator operator++(int) {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return pos_ == other.pos_; }

    private:
        friend class OrderedMap;
        const_iterator(const OrderedMap* map, std::uint32_t pos) : map_(map), pos_(pos) {
            settle();
        }
        // Moves to the first live slot at or after pos_, skipping dead leaves whole.
        void settle() {
            while (pos_ < map_->slots_) {
                if (leaf_ == nullptr || (pos_ & kMask) == 0)
                    leaf_ = map_->leafAt(pos_);
                const std::uint32_t rest = leaf_->liveMask >> (pos_ & kMask);
                if (rest != 0) {
                    pos_ += static_cast<std::uint32_t>(std::countr_zero(rest));
                    return;
                }
                pos_ = (pos_ & ~kMask) + kWidth;
                leaf_ = nullptr;
            }
            pos_ = map_->slots_;
        }

        const OrderedMap* map_ = nullptr;
        std::uint32_t pos_ = 0;
        const Leaf* leaf_ = nullptr;
    };
    using iterator = const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries)
            insertOrAssign(key, value);
    }

    // The map holding these entries in this order, the same as inserting them one by one with
    // insertOrAssign (a repeated key keeps its first place and takes its last value), only
    // faster when there are many.
    static OrderedMap fromEntries(std::vector<value_type> entries) {
        OrderedMap map;
        std::vector<std::uint64_t> hashes(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            hashes[i] = hashOf(entries[i].first);
        const auto sameKeys = [](const void* context, std::uint32_t a, std::uint32_t b) {
            const auto& all = *static_cast<const std::vector<value_type>*>(context);
            return all[a].first == all[b].first;
        };
        if (entries.size() < npos && map.index_.assign(hashes, sameKeys, &entries)) {
            for (auto& [key, value] : entries)
                map.appendSlot(std::move(key), std::move(value));
            return map;
        }
        for (auto& [key, value] : entries)
            map.insertOrAssign(std::move(key), std::move(value));
        return map;
    }

    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    bool contains(std::string_view key) const { return positionOf(key) != npos; }

    // The value under `key`, or null.
    const V* find(std::string_view key) const {
        const auto pos = positionOf(key);
        return pos == npos ? nullptr : &slotAt(pos).second;
    }
    // The value under `key`, or a default-constructed V (a null pointer for pointer values).
    V get(std::string_view key) const {
        const V* found = find(key);
        return found ? *found : V{};
    }
    // The value under `key`; throws std::out_of_range when it is missing.
    const V& at(std::string_view key) const {
        const V* found = find(key);
        if (!found)
            throw std::out_of_range("OrderedMap::at: missing key");
        return *found;
    }

    // Replaces the value in place, or appends the key. Returns true when the key is new.
    bool insertOrAssign(std::string key, V value) {
        const auto hash = hashOf(key);
        const auto pos = positionOf(key, hash);
        if (pos != npos) {
            leafForEdit(pos).entries[pos & kMask].second = std::move(value);
            return false;
        }
        append(hash, std::move(key), std::move(value));
        return true;
    }

    // Removes the key; returns whether it was there.
    bool erase(std::string_view key) {
        const auto hash = hashOf(key);
        const auto pos = positionOf(key, hash);
        if (pos == npos)
            return false;
        index_.erase(hash, pos);
        Leaf& leaf = leafForEdit(pos);
        leaf.entries[pos & kMask] = value_type{};
        leaf.liveMask &= ~(std::uint32_t{1} << (pos & kMask));
        --live_;
        const std::uint32_t tombstones = slots_ - live_;
        if (live_ == 0) {
            clear();
        } else if (tombstones > kWidth && tombstones > live_) {
            compact();
        }
        return true;
    }

    void clear() {
        root_.reset();
        shift_ = 0;
        slots_ = 0;
        live_ = 0;
        index_.clear();
    }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slots_); }

    // Same keys in the same order with equal values.
    bool operator==(const OrderedMap& other) const {
        if (live_ != other.live_)
            return false;
        if (root_ == other.root_ && slots_ == other.slots_)
            return true;
        auto mine = begin();
        for (auto theirs = other.begin(); theirs != other.end(); ++theirs, ++mine) {
            if (mine->first != theirs->first || !(mine->second == theirs->second))
                return false;
        }
        return true;
    }

    // True when both maps are the same storage (one is an unchanged copy of the other): a
    // constant-time "nothing changed" for views that rebuild what they derive from a map.
    bool sharesStorageWith(const OrderedMap& other) const {
        return root_ == other.root_ && slots_ == other.slots_ && live_ == other.live_;
    }

    // Calls changed(key, before, after) for every slot where this map and `before` differ: a
    // value that is not the same (==), a key in one map only, or a slot whose key changed.
    // `before` or `after` is null where that map has no live entry in the slot, so a key that
    // moved to another slot (after a compaction) is reported gone and new. Chunks the two
    // maps share are skipped whole, so for a map that is a changed copy of the other the cost
    // follows the chunks the changes touched plus one step per leaf, not the entries.
    template <class Changed>
    void forEachDifference(const OrderedMap& before, Changed&& changed) const {
        if (sharesStorageWith(before))
            return;
        const std::uint32_t end = std::max(slots_, before.slots_);
        for (std::uint32_t pos = 0; pos < end; pos += kWidth) {
            const Leaf* mine = pos < slots_ ? leafAt(pos) : nullptr;
            const Leaf* theirs = pos < before.slots_ ? before.leafAt(pos) : nullptr;
            if (mine == theirs)
                continue;
            for (std::uint32_t i = 0; i < kWidth; ++i) {
                const std::uint32_t bit = std::uint32_t{1} << i;
                const value_type* now =
                    mine && (mine->liveMask & bit) ? &mine->entries[i] : nullptr;
                const value_type* was =
                    theirs && (theirs->liveMask & bit) ? &theirs->entries[i] : nullptr;
                if (!now && !was)
                    continue;
                if (now && was && now->first == was->first && now->second == was->second)
                    continue;
                if (now && was && now->first != was->first) {
                    changed(was->first, &was->second, static_cast<const V*>(nullptr));
                    changed(now->first, static_cast<const V*>(nullptr), &now->second);
                    continue;
                }
                const std::string& key = now ? now->first : was->first;
                changed(key, was ? &was->second : nullptr, now ? &now->second : nullptr);
            }
        }
    }

    // The identity of each leaf chunk, in order: equal identities in two maps mean shared
    // storage. For tests and memory accounting.
    std::vector<const void*> chunkIdentities() const {
        std::vector<const void*> ids;
        for (std::uint32_t pos = 0; pos < slots_; pos += kWidth)
            ids.push_back(leafAt(pos));
        return ids;
    }

private:
    struct Probe {
        const OrderedMap* map;
        std::string_view key;
    };

    static std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    std::uint32_t positionOf(std::string_view key) const {
        return live_ == 0 ? npos : positionOf(key, hashOf(key));
    }
    std::uint32_t positionOf(std::string_view key, std::uint64_t hash) const {
        if (live_ == 0)
            return npos;
        const Probe probe{this, key};
        return index_.find(
            hash,
            [](const void* context, std::uint32_t pos) {
                const auto* p = static_cast<const Probe*>(context);
                return p->map->slotAt(pos).first == p->key;
            },
            &probe);
    }

    const Leaf* leafAt(std::uint32_t pos) const {
        const Chunk* chunk = root_.get();
        for (unsigned shift = shift_; shift > 0; shift -= kBits) {
            chunk = static_cast<const Branch*>(chunk)->children[(pos >> shift) & kMask].get();
        }
        return static_cast<const Leaf*>(chunk);
    }
    const value_type& slotAt(std::uint32_t pos) const { return leafAt(pos)->entries[pos & kMask]; }

    // Copy-on-write as in detail::editable, for a chunk whose kind the caller knows.
    template <class T> static T& editableAs(std::shared_ptr<const Chunk>& chunk) {
        if (!chunk) {
            chunk = std::make_shared<T>();
        } else if (chunk.use_count() != 1) {
            chunk = std::make_shared<T>(static_cast<const T&>(*chunk));
        }
        return const_cast<T&>(static_cast<const T&>(*chunk));
    }

    // The leaf holding `pos`, made private to this map along the path from the root (missing
    // chunks on the way are created).
    Leaf& leafForEdit(std::uint32_t pos) {
        std::shared_ptr<const Chunk>* slot = &root_;
        for (unsigned shift = shift_; shift > 0; shift -= kBits) {
            slot = &editableAs<Branch>(*slot).children[(pos >> shift) & kMask];
        }
        return editableAs<Leaf>(*slot);
    }

    void append(std::uint64_t hash, std::string key, V value) {
        index_.insert(hash, appendSlot(std::move(key), std::move(value)));
    }

    // Puts the entry in the next slot, leaving the index to the caller; returns the slot.
    std::uint32_t appendSlot(std::string key, V value) {
        if (slots_ == npos - 1)
            throw std::length_error("OrderedMap: too many entries");
        if (root_ && std::uint64_t{slots_} == (std::uint64_t{kWidth} << shift_)) {
            auto taller = std::make_shared<Branch>();
            taller->children[0] = std::move(root_);
            root_ = std::move(taller);
            shift_ += kBits;
        }
        const std::uint32_t pos = slots_;
        Leaf& leaf = leafForEdit(pos);
        leaf.entries[pos & kMask] = value_type(std::move(key), std::move(value));
        leaf.liveMask |= std::uint32_t{1} << (pos & kMask);
        ++slots_;
        ++live_;
        return pos;
    }

    void compact() {
        OrderedMap fresh;
        for (const auto& [key, value] : *this)
            fresh.append(hashOf(key), key, value);
        *this = std::move(fresh);
    }

    std::shared_ptr<const Chunk> root_;
    unsigned shift_ = 0;      // kBits times the number of interior levels above the leaves
    std::uint32_t slots_ = 0; // slots handed out so far, tombstones included
    std::uint32_t live_ = 0;
    detail::HashIndex index_;
};

} // namespace quorvia
