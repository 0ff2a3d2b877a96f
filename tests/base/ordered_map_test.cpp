// SPDX-License-Identifier: MIT
#include "base/ordered_map.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvia {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Copies the map's iteration sequence, so order and values are compared in one check.
Entries entriesOf(const OrderedMap<int>& map) {
    return Entries(map.begin(), map.end());
}

// Keys node-0 to node-(count-1) get their own index as value and are inserted in that order, so
// the position in iteration equals the value.
OrderedMap<int> numbered(int count) {
    OrderedMap<int> map;
    for (int i = 0; i < count; ++i)
        map.insertOrAssign("node-" + std::to_string(i), i);
    return map;
}

// How many leaf chunks two maps hold in common.
std::size_t sharedChunks(const OrderedMap<int>& a, const OrderedMap<int>& b) {
    // Compares chunk identities index by index up to the shorter list. A chunk both maps hold at
    // different positions does not count, and extra chunks at the end of the longer list are
    // ignored.
    const auto ca = a.chunkIdentities();
    const auto cb = b.chunkIdentities();
    std::size_t shared = 0;
    for (std::size_t i = 0; i < std::min(ca.size(), cb.size()); ++i)
        shared += ca[i] == cb[i];
    return shared;
}

TEST(OrderedMap, KeepsDocumentOrderThroughReplaceEraseAndInsert) {
    OrderedMap<int> map;
    // insertOrAssign returns true only for a new key; replacing a value returns false.
    EXPECT_TRUE(map.insertOrAssign("a", 1));
    EXPECT_TRUE(map.insertOrAssign("b", 2));
    EXPECT_TRUE(map.insertOrAssign("c", 3));
    EXPECT_FALSE(map.insertOrAssign("b", 20)); // replacing keeps the place
    EXPECT_EQ(entriesOf(map), (Entries{{"a", 1}, {"b", 20}, {"c", 3}}));

    // erase reports whether an entry was removed, so the second call on "a" gives false.
    EXPECT_TRUE(map.erase("a"));
    EXPECT_FALSE(map.erase("a"));
    EXPECT_TRUE(map.insertOrAssign("a", 10)); // a returning key goes last
    map.insertOrAssign("d", 4);
    EXPECT_EQ(entriesOf(map), (Entries{{"b", 20}, {"c", 3}, {"a", 10}, {"d", 4}}));
    EXPECT_EQ(map.size(), 4u);
}

TEST(OrderedMap, LooksUpByKey) {
    const OrderedMap<int> map{{"page-1", 1}, {"frame-1", 2}};
    EXPECT_TRUE(map.contains("frame-1"));
    EXPECT_FALSE(map.contains("frame-2"));
    ASSERT_NE(map.find("page-1"), nullptr);
    EXPECT_EQ(*map.find("page-1"), 1);
    EXPECT_EQ(map.find("nope"), nullptr);
    // at throws std::out_of_range for a missing key, while get gives 0 for it.
    EXPECT_EQ(map.at("frame-1"), 2);
    EXPECT_THROW((void)map.at("nope"), std::out_of_range);
    EXPECT_EQ(map.get("frame-1"), 2);
    EXPECT_EQ(map.get("nope"), 0);

    const OrderedMap<int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_FALSE(empty.contains(""));
}

// The copy takes a replace, an erase and an insert, so its size stays at 100 (100 - 1 + 1). The
// original must still equal a freshly built map.
TEST(OrderedMap, CopiesAreIndependent) {
    const auto original = numbered(100);
    auto copy = original;
    copy.insertOrAssign("node-5", -5);
    copy.erase("node-6");
    copy.insertOrAssign("extra", 1000);

    EXPECT_EQ(original.size(), 100u);
    EXPECT_EQ(original.at("node-5"), 5);
    EXPECT_TRUE(original.contains("node-6"));
    EXPECT_FALSE(original.contains("extra"));
    EXPECT_EQ(entriesOf(original), entriesOf(numbered(100)));

    EXPECT_EQ(copy.at("node-5"), -5);
    EXPECT_FALSE(copy.contains("node-6"));
    EXPECT_EQ(copy.size(), 100u);
    EXPECT_NE(copy, original);
}

TEST(OrderedMap, ACopyAndOneChangeShareEveryUntouchedChunk) {
    const auto original = numbered(1000);
    const auto chunks = original.chunkIdentities().size();
    // With at least 30 chunks, "all but one shared" can be told apart from copying everything.
    ASSERT_GE(chunks, 30u);

    auto replaced = original;
    EXPECT_EQ(sharedChunks(original, replaced), chunks); // a copy alone copies nothing
    replaced.insertOrAssign("node-500", -1);
    EXPECT_EQ(sharedChunks(original, replaced), chunks - 1);

    auto erased = original;
    erased.erase("node-10");
    EXPECT_EQ(sharedChunks(original, erased), chunks - 1);

    auto appended = original;
    appended.insertOrAssign("node-new", 1);
    // GE rather than EQ: the new entry may copy the last chunk, or it may start a chunk past the
    // end, which sharedChunks ignores.
    EXPECT_GE(sharedChunks(original, appended), chunks - 1);

    // Ten snapshots of a chain of single edits each hold one chunk of their own.
    std::vector<OrderedMap<int>> history{original};
    // Step s edits node-(97*s), so the keys node-0 through node-873 are distinct and all present.
    // Each snapshot is a copy, so the previous one must keep all but the one edited chunk.
    for (int step = 0; step < 10; ++step) {
        auto next = history.back();
        next.insertOrAssign("node-" + std::to_string(step * 97), -step);
        history.push_back(next);
    }
    for (std::size_t i = 1; i < history.size(); ++i) {
        EXPECT_EQ(sharedChunks(history[i - 1], history[i]), chunks - 1);
    }
}

// What forEachDifference reports, as "key:before>after" with "-" for a missing side.
std::vector<std::string> differences(const OrderedMap<int>& after, const OrderedMap<int>& before) {
    // The callback receives the key, the value in before and the value in after; a null pointer
    // for a missing side is printed as "-".
    std::vector<std::string> found;
    const auto text = [](const int* value) { return value ? std::to_string(*value) : "-"; };
    after.forEachDifference(before, [&](const std::string& key, const int* was, const int* now) {
        found.push_back(key + ":" + text(was) + ">" + text(now));
    });
    return found;
}

TEST(OrderedMap, ForEachDifferenceReportsExactlyTheChangedEntries) {
    const auto original = numbered(1000);
    struct Case {
        const char* what;
        std::function<void(OrderedMap<int>&)> edit;
        std::vector<std::string> expected;
    };
    // Writing a value equal to the one already there reports nothing, so differences are judged by
    // value and not by whether a write happened.
    const Case cases[] = {
        {"unchanged copy", [](OrderedMap<int>&) {}, {}},
        {"replaced",
         [](OrderedMap<int>& m) { m.insertOrAssign("node-500", -1); },
         {"node-500:500>-1"}},
        {"same value written again", [](OrderedMap<int>& m) { m.insertOrAssign("node-7", 7); }, {}},
        {"erased", [](OrderedMap<int>& m) { m.erase("node-10"); }, {"node-10:10>-"}},
        {"appended", [](OrderedMap<int>& m) { m.insertOrAssign("new", 1); }, {"new:->1"}},
        {"two far apart",
         [](OrderedMap<int>& m) {
             m.insertOrAssign("node-3", 0);
             m.insertOrAssign("node-998", 0);
         },
         {"node-3:3>0", "node-998:998>0"}},
    };
    for (const auto& c : cases) {
        // Each case edits a fresh copy, so edits from earlier cases never accumulate.
        auto changed = original;
        c.edit(changed);
        EXPECT_EQ(differences(changed, original), c.expected) << c.what;
    }
}

TEST(OrderedMap, ForEachDifferenceReportsAMovedKeyAsGoneAndNew) {
    // Erasing most entries rebuilds the map, so the survivors sit in other slots than before.
    OrderedMap<int> before;
    for (int i = 0; i < 100; ++i)
        before.insertOrAssign("k" + std::to_string(i), i);
    auto after = before;
    for (int i = 0; i < 70; ++i)
        after.erase("k" + std::to_string(i));
    std::vector<std::string> gone, added;
    after.forEachDifference(before, [&](const std::string& key, const int* was, const int* now) {
        EXPECT_FALSE(was && now) << key; // no value changed, only places
        (now ? added : gone).push_back(key);
    });
    // Both sides are sorted, so only which keys were reported is checked, not the order of
    // reports.
    std::vector<std::string> all, survivors;
    for (int i = 0; i < 100; ++i)
        (i < 70 ? all : survivors).push_back("k" + std::to_string(i));
    all.insert(all.end(), survivors.begin(), survivors.end());
    std::sort(gone.begin(), gone.end());
    std::sort(all.begin(), all.end());
    std::sort(added.begin(), added.end());
    std::sort(survivors.begin(), survivors.end());
    EXPECT_EQ(gone, all);
    EXPECT_EQ(added, survivors);
}

// numbered returns a map nobody else holds, so the edit must change no chunk identity, meaning
// nothing was copied.
TEST(OrderedMap, AMapHeldOnlyOnceIsEditedInPlace) {
    auto map = numbered(100);
    const auto before = map.chunkIdentities();
    map.insertOrAssign("node-40", -40);
    EXPECT_EQ(map.chunkIdentities(), before);
}

// Random edits against a plain reference, with snapshots kept along the way: every snapshot
// must still read as it did when taken, including across tombstones and compaction.
TEST(OrderedMap, MatchesAPlainReferenceUnderRandomEditsAndSnapshots) {
    // Fixed seed 7 and only 600 key names make erases and re-inserts of the same key frequent,
    // with one step in three erasing. The reference appends a returning key at the end, as the map
    // does. A snapshot is taken every 997 steps, 21 in all (steps 0 to 19940).
    std::mt19937 random(7);
    OrderedMap<int> map;
    Entries reference;
    std::vector<std::pair<OrderedMap<int>, Entries>> snapshots;

    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random() % 600);
        const std::string name = "k" + std::to_string(key);
        const auto found = std::find_if(reference.begin(), reference.end(),
                                        [&](const auto& e) { return e.first == name; });
        if (random() % 3 == 0) {
            // erase must succeed exactly when the reference holds the key, and insertOrAssign must
            // return true exactly when it does not.
            EXPECT_EQ(map.erase(name), found != reference.end());
            if (found != reference.end())
                reference.erase(found);
        } else {
            EXPECT_EQ(map.insertOrAssign(name, step), found == reference.end());
            if (found != reference.end()) {
                found->second = step;
            } else {
                reference.emplace_back(name, step);
            }
        }
        if (step % 997 == 0)
            snapshots.emplace_back(map, reference);
    }
    EXPECT_EQ(entriesOf(map), reference);
    EXPECT_EQ(map.size(), reference.size());
    for (const auto& [key, value] : reference)
        EXPECT_EQ(map.at(key), value);
    // Snapshots are checked only after all 20000 edits, so any edit leaking into a shared chunk
    // would show.
    for (const auto& [snapshot, expected] : snapshots)
        EXPECT_EQ(entriesOf(snapshot), expected);
}

TEST(OrderedMap, ErasingNearlyEverythingCompactsAndKeepsOrder) {
    auto map = numbered(5000);
    const auto kept = map;
    // Keeping every hundredth of 5000 leaves 50 entries: node-0, node-100, … node-4900.
    for (int i = 0; i < 5000; ++i) {
        if (i % 100 != 0)
            map.erase("node-" + std::to_string(i));
    }
    EXPECT_EQ(map.size(), 50u);
    // Four chunks at most shows the map shrank rather than keeping slots for erased entries, while
    // the copy kept in kept must still hold all 5000.
    EXPECT_LE(map.chunkIdentities().size(), 4u); // tombstones were dropped
    int expected = 0;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(value, expected);
        EXPECT_EQ(key, "node-" + std::to_string(expected));
        expected += 100;
    }
    EXPECT_EQ(kept.size(), 5000u);
    // This pass also erases keys already gone, which must simply return false.
    for (int i = 0; i < 5000; ++i)
        map.erase("node-" + std::to_string(i));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
}

TEST(OrderedMap, CopiesCanBeReadAndChangedOnSeparateThreads) {
    const auto shared = numbered(3000);
    // Each thread copies shared and sets every seventh key (0, 7, … 2996: 429 keys) to its seed.
    // sumB therefore exceeds sumA by 429, and shared itself must stay as built.
    auto work = [&shared](int seed, long& sum) {
        auto mine = shared;
        for (int i = 0; i < 3000; i += 7)
            mine.insertOrAssign("node-" + std::to_string(i), seed);
        sum = 0;
        for (const auto& [key, value] : mine)
            sum += value;
    };
    long sumA = 0;
    long sumB = 0;
    std::thread a(work, 1, std::ref(sumA));
    std::thread b(work, 2, std::ref(sumB));
    a.join();
    b.join();
    EXPECT_NE(sumA, sumB);
    EXPECT_EQ(entriesOf(shared), entriesOf(numbered(3000)));
}

// Keys whose whole hash collides still resolve, because positions are confirmed by key.
TEST(HashIndex, SeparatesEntriesWithEqualHashes) {
    detail::HashIndex index;
    const std::vector<std::string> keys{"a", "b", "c", "d"};
    // find is given the hash, this matcher and a context. The matcher receives the context and a
    // candidate position and confirms whether the key stored there is the one sought.
    const auto matcher = [](const void* context, std::uint32_t position) {
        const auto* probe =
            static_cast<const std::pair<const std::vector<std::string>*, std::string>*>(context);
        return (*probe->first)[position] == probe->second;
    };
    const auto find = [&](const std::string& key) {
        const std::pair<const std::vector<std::string>*, std::string> probe{&keys, key};
        return index.find(42, matcher, &probe);
    };
    // All four positions are filed under hash 42, so find must rely on the matcher to pick each
    // one.
    for (std::uint32_t i = 0; i < keys.size(); ++i)
        index.insert(42, i);
    index.insert(42 | (std::uint64_t{1} << 63), 9); // differs only in the last bits
    for (std::uint32_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(find(keys[i]), i);

    // The copy is taken by value. Erasing position 1 under hash 42 then makes "b" unfindable,
    // while "c" stays at 2 and an unknown key gives npos.
    const auto before = index;
    index.erase(42, 1);
    EXPECT_EQ(find("b"), detail::HashIndex::npos);
    EXPECT_EQ(find("c"), 2u);
    EXPECT_EQ(find("z"), detail::HashIndex::npos);

    index = before; // the copy taken before the erase is untouched
    EXPECT_EQ(find("b"), 1u);
}

// Built in one go, the index must answer, erase and take inserts exactly as one grown entry by
// entry: equal hashes share a list, hashes differing only in their top bits sit at the bottom.
TEST(HashIndex, AnIndexAssignedInOneGoFindsErasesAndInserts) {
    std::mt19937_64 random(11);
    // Besides 3000 random hashes, positions 0 to 2 share hash 42, and 0, 2^60, 0x3fffffff and
    // 0x7fffffff are edge values. Because the matcher accepts only the queried position itself,
    // find(p) returns p only if p is filed under hashes[p].
    std::vector<std::uint64_t> hashes{
        42, 42,         42,        42 | (std::uint64_t{1} << 63), std::uint64_t{1} << 60,
        0,  0x3fffffff, 0x7fffffff};
    for (int i = 0; i < 3000; ++i)
        hashes.push_back(random());
    const auto matcher = [](const void* context, std::uint32_t position) {
        return *static_cast<const std::uint32_t*>(context) == position;
    };
    const auto neverSame = [](const void*, std::uint32_t, std::uint32_t) { return false; };
    detail::HashIndex index;
    // neverSame tells assign that no two positions hold the same key, so assign succeeds even with
    // equal hashes.
    ASSERT_TRUE(index.assign(hashes, neverSame, nullptr));
    const auto find = [&](std::uint32_t position) {
        return index.find(hashes[position], matcher, &position);
    };
    for (std::uint32_t p = 0; p < hashes.size(); ++p)
        ASSERT_EQ(find(p), p);

    // Even positions are erased, checked gone while odd ones remain, then re-inserted and all
    // found again.
    for (std::uint32_t p = 0; p < hashes.size(); p += 2)
        index.erase(hashes[p], p);
    for (std::uint32_t p = 0; p < hashes.size(); ++p)
        EXPECT_EQ(find(p), p % 2 == 0 ? detail::HashIndex::npos : p);
    for (std::uint32_t p = 0; p < hashes.size(); p += 2)
        index.insert(hashes[p], p);
    for (std::uint32_t p = 0; p < hashes.size(); ++p)
        EXPECT_EQ(find(p), p);
}

TEST(HashIndex, AssigningTwoPositionsWithOneKeyFailsAndLeavesItEmpty) {
    // Positions 0 and 2 both hold "a" under hash 7, so assign fails. anyAt accepts any candidate,
    // so finding nothing under 7 or 9 shows that the entry inserted earlier was cleared as well.
    const std::vector<std::string> keys{"a", "b", "a"};
    const std::vector<std::uint64_t> hashes{7, 9, 7};
    const auto sameKeys = [](const void* context, std::uint32_t a, std::uint32_t b) {
        const auto& all = *static_cast<const std::vector<std::string>*>(context);
        return all[a] == all[b];
    };
    const auto anyAt = [](const void*, std::uint32_t) { return true; };
    detail::HashIndex index;
    index.insert(9, 0);
    EXPECT_FALSE(index.assign(hashes, sameKeys, &keys));
    EXPECT_EQ(index.find(7, anyAt, nullptr), detail::HashIndex::npos);
    EXPECT_EQ(index.find(9, anyAt, nullptr), detail::HashIndex::npos);
}

TEST(OrderedMap, FromEntriesEqualsInsertingOneByOne) {
    Entries many;
    for (int i = 0; i < 3000; ++i)
        many.emplace_back("node-" + std::to_string(i), i);
    // For repeated keys the later value wins at the key's first place, giving a:3, b:5, c:4 in
    // that order.
    const std::vector<Entries> cases{
        {},
        {{"page-1", 1}},
        many,
        {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}, {"b", 5}}, // repeated keys
    };
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.size());
        OrderedMap<int> expected;
        for (const auto& [key, value] : entries)
            expected.insertOrAssign(key, value);
        auto map = OrderedMap<int>::fromEntries(entries);
        EXPECT_EQ(entriesOf(map), entriesOf(expected));
        for (const auto& [key, value] : expected)
            EXPECT_EQ(map.at(key), value);

        // It goes on changing as the one grown by inserts does.
        int step = 0;
        // The loop walks a copy of expected's entries, so erasing during it is harmless. Even
        // steps (the first, third, fifth …) are erased from both maps, then "new" must land last
        // in both.
        for (const auto& [key, value] : entriesOf(expected)) {
            if (step++ % 2 == 0) {
                map.erase(key);
                expected.erase(key);
            }
        }
        map.insertOrAssign("new", -1);
        expected.insertOrAssign("new", -1);
        EXPECT_EQ(entriesOf(map), entriesOf(expected));
        for (const auto& [key, value] : expected)
            EXPECT_EQ(map.at(key), value);
        EXPECT_FALSE(map.contains("a-missing-key"));
    }
}

} // namespace
} // namespace quorvia
