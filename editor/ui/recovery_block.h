// SPDX-License-Identifier: MIT
#pragma once

#include "editor/ui/recovery_copies.h"

#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace quorvia::ui {

// The home screen's "Recover unsaved work" list: one row per recovery copy with its name, the
// file it belongs to (or "Untitled") and when it was written. A click on a row opens the copy;
// its "Discard" button deletes it. Hidden while there is nothing to recover.
class RecoveryBlock : public QWidget {
    Q_OBJECT
public:
    explicit RecoveryBlock(QWidget* parent = nullptr);

    void setOpenHandler(std::function<void(const RecoveryCopy&)> handler) {
        onOpen_ = std::move(handler);
    }
    void setDiscardHandler(std::function<void(const RecoveryCopy&)> handler) {
        onDiscard_ = std::move(handler);
    }

    void setCopies(const std::vector<RecoveryCopy>& copies);
    // The rows, in list order.
    std::vector<QWidget*> rows() const;

private:
    QWidget* list_;
    QVBoxLayout* rows_;
    std::function<void(const RecoveryCopy&)> onOpen_;
    std::function<void(const RecoveryCopy&)> onDiscard_;
};

} // namespace quorvia::ui
