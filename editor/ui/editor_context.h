// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {
class DocumentStore;
class FileStore;
} // namespace quorvia

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

class UiStore;

// What every part of the editor interface works with: the three stores and the way to the host.
struct EditorContext {
    host::CommandChannel& channel;
    DocumentStore& document;
    FileStore& file;
    UiStore& ui;
};

} // namespace quorvia::ui
