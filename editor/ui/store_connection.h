// SPDX-License-Identifier: MIT
#pragma once

#include "base/store.h"

#include <QObject>
#include <functional>
#include <memory>

namespace quorvia::ui {

namespace detail {
// Owns a store subscription for exactly as long as its parent QObject lives.
class SubscriptionHolder : public QObject {
public:
    SubscriptionHolder(QObject* parent, std::shared_ptr<void> subscription)
        : QObject(parent), subscription_(std::move(subscription)) {}

private:
    std::shared_ptr<void> subscription_;
};
} // namespace detail

// Calls `onChange` after every action of `store` until `owner` is destroyed. Views re-read the
// store there; they keep no copy of its state.
template <class State>
void watchStore(Store<State>& store, QObject* owner, std::function<void()> onChange) {
    auto subscription = std::make_shared<typename Store<State>::Subscription>(
        store.subscribe([onChange = std::move(onChange)](const State&) { onChange(); }));
    new detail::SubscriptionHolder(owner, std::move(subscription));
}

} // namespace quorvia::ui
