// SPDX-License-Identifier: MIT
#include "editor/ui/editor_root.h"

namespace quorvia::ui {

EditorRoot::EditorRoot(host::CommandChannel& channel, QWidget* parent)
    : QWidget(parent), channel_(channel) {}

EditorRoot::~EditorRoot() = default;

} // namespace quorvia::ui
