// SPDX-License-Identifier: MIT
#include "base/store.h"

#include <gtest/gtest.h>
#include <vector>

namespace quorvia {
namespace {

// Counter's only action adds n through apply, so the tests can count how many of these changes
// reach a listener and which sum each one carries.
class Counter : public Store<int> {
public:
    void add(int n) {
        // Each apply call is one action. Outside a batch it notifies every listener once, with the
        // state after the change.
        apply([n](int& value) { value += n; });
    }
};

// Every notification, as the state its listener saw.
struct Seen {
    // The listener captures this, so a copied Seen would still write into the original's values.
    explicit Seen(Counter& counter)
        : subscription(counter.subscribe([this](const int& value) { values.push_back(value); })) {}
    std::vector<int> values;
    // It is declared after values, so values is already constructed when the constructor
    // subscribes.
    Counter::Subscription subscription;
};

TEST(StoreBatch, OneUserActionNotifiesOnceWithItsLastState) {
    Counter counter;
    Seen seen(counter);

    counter.add(1);
    counter.add(2);
    EXPECT_EQ(seen.values, (std::vector<int>{1, 3})) << "outside a batch every action notifies";

    {
        // The batch guard lets apply change the state at once but holds the notifications until
        // the guard is destroyed.
        const auto batch = counter.batch();
        counter.add(10);
        counter.add(20);
        EXPECT_EQ(counter.state(), 33) << "the state changes at once";
        EXPECT_EQ(seen.values.size(), 2u) << "the listeners wait for the end of the batch";
    }
    // The two batched actions give one notification with their final sum, 3 + 10 + 20 = 33, and
    // none for the 13 in between.
    EXPECT_EQ(seen.values, (std::vector<int>{1, 3, 33}));

    { const auto batch = counter.batch(); }
    EXPECT_EQ(seen.values.size(), 3u) << "a batch that applied nothing stays silent";
}

TEST(StoreBatch, NestedBatchesNotifyWhenTheOutermostEnds) {
    Counter counter;
    Seen seen(counter);
    {
        const auto outer = counter.batch();
        {
            // The inner guard ends first but sends nothing, because the outer batch is still open.
            const auto inner = counter.batch();
            counter.add(1);
        }
        EXPECT_TRUE(seen.values.empty());
        counter.add(1);
    }
    // One notification at the outer end, carrying 1 + 1 = 2.
    EXPECT_EQ(seen.values, (std::vector<int>{2}));

    counter.add(1);
    EXPECT_EQ(seen.values, (std::vector<int>{2, 3})) << "after the batch, actions notify again";
}

TEST(StoreBatch, AListenerThatActsDuringTheBatchNotificationIsHeardAfterIt) {
    Counter counter;
    std::vector<int> values;
    // On seeing 5, the listener runs another add. By then the batch has ended, so that add
    // notifies on its own and values gets 6.
    auto subscription = counter.subscribe([&](const int& value) {
        values.push_back(value);
        if (value == 5)
            counter.add(1); // a follow-up action outside any batch
    });
    {
        const auto batch = counter.batch();
        counter.add(5);
    }
    EXPECT_EQ(values, (std::vector<int>{5, 6}));
}

} // namespace
} // namespace quorvia
