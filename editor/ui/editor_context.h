// SPDX-License-Identifier: MIT
#pragma once

namespace quorvia {
class DocumentStore;
class ImageCache;
class FileStore;
class KeyValueStorage;
} // namespace quorvia

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

class UiStore;

// What every part of the editor interface works with: the three stores, the way to the host,
// the small persistent store (recent files) and the decoded pictures of image nodes.
struct EditorContext {
    host::CommandChannel& channel;
    DocumentStore& document;
    FileStore& file;
    UiStore& ui;
    KeyValueStorage& storage;
    ImageCache& images;
};

} // namespace quorvia::ui
