// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

// The whole editor as one widget: its stores, the home and editor screens and the toast layer.
// It reaches the host only through the command channel it is given.
class EditorRoot : public QWidget {
    Q_OBJECT
public:
    explicit EditorRoot(host::CommandChannel& channel, QWidget* parent = nullptr);
    ~EditorRoot() override;

private:
    host::CommandChannel& channel_;
};

} // namespace quorvia::ui
