// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quorvia {

// An observable state value changed only through its owner's named actions. Listeners run
// after every action, on the caller's thread; the interface layer adapts them to Qt signals.
template <class State> class Store {
public:
    using Listener = std::function<void(const State&)>;

    // Keeps a listener registered while it lives; safe to outlive the store.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            reset();
            listeners_ = std::move(other.listeners_);
            id_ = other.id_;
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset() {
            if (auto listeners = listeners_.lock())
                listeners->erase(id_);
            listeners_.reset();
        }

    private:
        friend class Store;
        Subscription(std::weak_ptr<std::map<std::uint64_t, Listener>> listeners, std::uint64_t id)
            : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<std::map<std::uint64_t, Listener>> listeners_;
        std::uint64_t id_ = 0;
    };

    // Holds back the notifications of the actions applied while it lives and sends one when the
    // outermost batch ends, if anything was applied: one user action, one notification, however
    // many operations it takes. The state itself changes at once.
    class [[nodiscard]] Batch {
    public:
        explicit Batch(Store& store) : store_(store) { ++store_.batchDepth_; }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch() {
            if (--store_.batchDepth_ == 0 && std::exchange(store_.held_, false))
                store_.notify();
        }

    private:
        Store& store_;
    };

    explicit Store(State initial = {}) : state_(std::move(initial)) {}
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const State& state() const { return state_; }

    Batch batch() { return Batch(*this); }

    [[nodiscard]] Subscription subscribe(Listener listener) {
        const auto id = nextId_++;
        listeners_->emplace(id, std::move(listener));
        return Subscription(listeners_, id);
    }

protected:
    // Applies one action and notifies once (or once for the batch it is part of). Listeners added
    // or removed while notifying take effect from the next action.
    template <class Mutation> void apply(Mutation&& mutate) {
        std::forward<Mutation>(mutate)(state_);
        notify();
    }

    void notify() {
        if (batchDepth_ > 0) {
            held_ = true;
            return;
        }
        std::vector<std::uint64_t> ids;
        ids.reserve(listeners_->size());
        for (const auto& entry : *listeners_)
            ids.push_back(entry.first);
        const auto keepAlive = listeners_;
        for (const auto id : ids) {
            const auto found = keepAlive->find(id);
            if (found == keepAlive->end())
                continue;
            const Listener listener = found->second; // it may unsubscribe itself while running
            listener(state_);
        }
    }

private:
    State state_;
    std::shared_ptr<std::map<std::uint64_t, Listener>> listeners_ =
        std::make_shared<std::map<std::uint64_t, Listener>>();
    std::uint64_t nextId_ = 1;
    int batchDepth_ = 0;
    bool held_ = false;
};

} // namespace quorvia
