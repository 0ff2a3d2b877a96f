// SPDX-License-Identifier: MIT
#pragma once

#include "base/json_writer.h"
#include "base/padded_text.h"
#include "editor/model/document.h"

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace simdjson::dom {
class element;
class parser;
} // namespace simdjson::dom

namespace quorvia {

// The messages of a file that cannot be opened, shown after "Could not open file: ".
inline constexpr std::string_view NotJsonMessage = "Invalid .quorvia file (not valid JSON)";
inline constexpr std::string_view InvalidFileMessage = "Invalid .quorvia file";
inline constexpr std::string_view UnsupportedVersionMessage = "Unsupported .quorvia version";

inline constexpr std::string_view DocumentExtension = ".quorvia";

// A .quorvia text that passed the three checks: it is JSON, it has `nodes` and `camera`, and its
// version is 1 or 2. It owns the parsed tree; nothing else is validated.
class ParsedDocument {
public:
    ParsedDocument(ParsedDocument&&) noexcept;
    ParsedDocument& operator=(ParsedDocument&&) noexcept;
    ~ParsedDocument();

    simdjson::dom::element root() const;
    simdjson::dom::element nodes() const;
    simdjson::dom::element camera() const;
    // The file's `name` when it is a string.
    std::optional<std::string> name() const;

private:
    friend std::expected<ParsedDocument, std::string> parseDocument(std::string_view text);
    friend std::expected<ParsedDocument, std::string> parseDocument(const PaddedText& text);
    struct Impl;
    explicit ParsedDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

std::expected<ParsedDocument, std::string> parseDocument(std::string_view text);
// The same without copying the text first.
std::expected<ParsedDocument, std::string> parseDocument(const PaddedText& text);

// The file's styles and components; styles fall back to the defaults when the file has none.
Assets readDocumentAssets(const ParsedDocument& parsed);

// The file's nodes made ready to edit, in file order: each under its own `id` (a later node with
// the same id replaces the earlier one in its place), every page a root, a missing `sortOrder`
// numbered by a counter that only such nodes advance, missing fields of texts, polygons, stars,
// lines, vectors and images filled with their defaults, and every vector's box re-fitted to its
// path.
OrderedMap<NodePtr> readDocumentNodes(const ParsedDocument& parsed);

// Everything Open takes from a file, read in one go (off the interface thread).
struct LoadedDocument {
    OrderedMap<NodePtr> nodes;
    Camera camera;
    Assets assets;
    // The file's `name` without surrounding white space; may be empty.
    std::string name;
};
std::expected<LoadedDocument, std::string> loadDocumentText(std::string_view text);
// The same for a text already padded; the text is let go as soon as it is parsed.
std::expected<LoadedDocument, std::string> loadDocumentText(PaddedText text);

// The opened file as a document, its first page shown.
Document documentOf(LoadedDocument loaded);

// The document as .quorvia text: version 2, two-space indentation, no final line break.
std::string serializeDocument(const Document& document, std::string_view name);

// The same text as consecutive pieces: a large document's nodes are written in runs on several
// threads, and the pieces are copied once, straight into wherever the text is kept.
class DocumentText {
public:
    std::size_t size() const;
    // Copies the text to `out`, which has room for size() bytes (on several threads when long).
    void copyTo(char* out) const;

private:
    friend DocumentText writeDocumentText(const Document& document, std::string_view name,
                                          std::size_t runs);
    std::vector<TextBuffer> pieces_;
};
// `runs` is the number of threads that write the nodes, each a share of them in map order; 0
// picks it from the number of nodes and of cores. The text is the same for any number.
DocumentText writeDocumentText(const Document& document, std::string_view name,
                               std::size_t runs = 0);

// The path, with ".quorvia" added unless it already ends so (in any case).
std::string ensureExtension(std::string_view path);

// The last component of a path (after "/" or "\") without a final ".quorvia" (in any case).
std::string displayNameOfPath(std::string_view path);

} // namespace quorvia
