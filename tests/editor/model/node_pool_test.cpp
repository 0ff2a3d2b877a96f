// SPDX-License-Identifier: MIT
#include "editor/model/node_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quorvia {
namespace {

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

Node sampleNode(const std::string& id) {
    Node node;
    node.id = id;
    node.type = NodeType::Rectangle;
    node.name = "A rectangle whose name is too long for any short-string buffer";
    node.parentId = "page-1";
    node.width = 40;
    node.extra = {{"custom", "{\"a\":1}"}};
    return node;
}

TEST(MakeNode, BehavesLikeAnyOtherSharedRecord) {
    const Node value = sampleNode("rect-1");
    NodePtr record = makeNode(value);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, value);
    EXPECT_EQ(*record, *std::make_shared<const Node>(value));
    EXPECT_EQ(address(record.get()) % alignof(Node), 0u);

    NodePtr copy = record;
    EXPECT_EQ(copy, record);
    EXPECT_EQ(record.use_count(), 2);
    const std::weak_ptr<const Node> watch = record;
    record.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(copy->name, value.name);
    copy.reset();
    EXPECT_TRUE(watch.expired());

    // An editable record is changed, then shared like the others.
    auto editable = makeEditableNode(value);
    editable->x = 12;
    const NodePtr shared = std::move(editable);
    EXPECT_EQ(shared->x, 12);
    EXPECT_EQ(shared->id, "rect-1");
}

// A record held by a static object is released after main returns. Here the holder exists
// before the first record, so an ordinary static pool would be gone by then, its chunks
// unmapped under the record.
TEST(MakeNodeDeathTest, RecordsReleasedAfterMainReturnsFindThePool) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, with no pool yet
    EXPECT_EXIT(
        {
            static NodePtr holder;
            holder = makeNode(sampleNode("late"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string madeId(int thread, int i) {
    return std::to_string(thread) + "-" + std::to_string(i);
}

// Records are made on worker threads and dropped on others, all at once.
TEST(MakeNode, RecordsSurviveMakingAndDroppingOnManyThreads) {
    constexpr int Threads = 4;
    constexpr int PerThread = 3000;
    std::vector<std::vector<NodePtr>> made(Threads);
    {
        std::vector<std::thread> makers;
        for (int t = 0; t < Threads; ++t) {
            makers.emplace_back([&, t] {
                for (int i = 0; i < PerThread; ++i) {
                    made[t].push_back(makeNode(sampleNode(madeId(t, i))));
                    if (i % 3 == 0)
                        made[t].pop_back(); // dropped at once: its block goes back to the pool
                }
            });
        }
        for (auto& thread : makers)
            thread.join();
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> droppers;
    for (int t = 0; t < Threads; ++t) {
        // Each thread checks and drops another thread's records while new ones are made.
        droppers.emplace_back([&, t] {
            const int maker = (t + 1) % Threads;
            auto& list = made[maker];
            std::size_t k = 0;
            for (int i = 0; i < PerThread; ++i) {
                if (i % 3 == 0)
                    continue;
                if (k >= list.size() || *list[k++] != sampleNode(madeId(maker, i)))
                    ++wrong;
            }
            if (k != list.size())
                ++wrong;
            list.clear();
            for (int i = 0; i < PerThread / 4; ++i)
                list.push_back(makeNode(sampleNode("new")));
        });
    }
    for (auto& thread : droppers)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace quorvia
