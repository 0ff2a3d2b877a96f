// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include "base/memory_tuning.h"
#include "base/text.h"
#include "base/thread_runs.h"
#include "editor/geometry/vector_path.h"
#include "editor/model/model.h"
#include "editor/model/node_json.h"
#include "editor/model/node_pool.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <simdjson.h>
#include <span>
#include <system_error>
#include <thread>

namespace quorvia {

struct ParsedDocument::Impl {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

ParsedDocument::ParsedDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParsedDocument::ParsedDocument(ParsedDocument&&) noexcept = default;
ParsedDocument& ParsedDocument::operator=(ParsedDocument&&) noexcept = default;
ParsedDocument::~ParsedDocument() = default;

simdjson::dom::element ParsedDocument::root() const {
    return impl_->root;
}
simdjson::dom::element ParsedDocument::nodes() const {
    return impl_->root["nodes"].value_unsafe();
}
simdjson::dom::element ParsedDocument::camera() const {
    return impl_->root["camera"].value_unsafe();
}

std::optional<std::string> ParsedDocument::name() const {
    std::string_view text;
    if (impl_->root["name"].get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return std::string(text);
}

namespace {

// Whether a member is there and not one of JSON's "empty" values: null, false, 0 or "".
bool isPresent(simdjson::dom::element root, std::string_view key) {
    simdjson::dom::element value;
    if (root[key].get(value) != simdjson::SUCCESS)
        return false;
    switch (value.type()) {
    case simdjson::dom::element_type::NULL_VALUE:
        return false;
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe();
    case simdjson::dom::element_type::STRING:
        return !value.get_string().value_unsafe().empty();
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
        return value.get_double().value_unsafe() != 0;
    default:
        return true;
    }
}

bool hasSupportedVersion(simdjson::dom::element root) {
    double version = 0;
    if (root["version"].get(version) != simdjson::SUCCESS)
        return false;
    return version == 1 || version == 2;
}

bool endsWithExtension(std::string_view path) {
    if (path.size() < DocumentExtension.size())
        return false;
    const auto tail = path.substr(path.size() - DocumentExtension.size());
    return std::ranges::equal(tail, DocumentExtension, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

template <class Writer, class Map, class WriteValue>
void writeObject(Writer& writer, const Map& map, WriteValue&& writeValue) {
    writer.StartObject();
    for (const auto& [key, value] : map) {
        writer.Key(key.data(), static_cast<unsigned>(key.size()));
        writeValue(writer, value);
    }
    writer.EndObject();
}

} // namespace

namespace {

// Below this size a parse is quick whatever the memory it lands in.
constexpr std::size_t LargeTextBytes = std::size_t{1} << 20;

std::size_t roundUp64(std::size_t n) {
    return (n + 63) / 64 * 64;
}

// The parser sizes its buffers by the text (several times its size, mostly left untouched) and
// gets fresh memory for them. Allocated here, before anything touches them, they can be advised
// as huge pages; the sizes are those the parser itself asks for. A failure is left for the
// parse to report.
void prepareParser(simdjson::dom::parser& parser, std::size_t size) {
    if (parser.allocate(size) != simdjson::SUCCESS ||
        parser.doc.allocate(size) != simdjson::SUCCESS)
        return;
    adviseHugePages(parser.doc.tape.get(), roundUp64(size + 3) * sizeof(std::uint64_t));
    adviseHugePages(parser.doc.string_buf.get(),
                    roundUp64(5 * size / 3 + simdjson::SIMDJSON_PADDING));
    adviseHugePages(parser.implementation->structural_indexes.get(),
                    (roundUp64(size) + 2 + 7) * sizeof(std::uint32_t));
}

// The text with ".0" after every whole number of more than 19 digits outside strings. The
// writer prints whole numbers below 1e21 in full, as JSON numbers conventionally are, but the
// parser takes digits without a fraction as a 64-bit integer and refuses longer ones; with a
// fraction they read as the double they stand for.
std::string withLongIntegersAsDecimals(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 64);
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (c == '-')
            ++i;
        std::size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
        out.append(text.substr(start, i - start));
        const bool whole = i == text.size() || (text[i] != '.' && text[i] != 'e' && text[i] != 'E');
        if (digits > 19 && whole)
            out += ".0";
    }
    return out;
}

// The three checks; an empty message means the text passed them. `padded` says whether the
// text is followed by SIMDJSON_PADDING readable bytes.
std::string checkText(std::string_view text, bool padded, simdjson::dom::parser& parser,
                      simdjson::dom::element& root) {
    auto error = parser.parse(text.data(), text.size(), !padded).get(root);
    if (error == simdjson::NUMBER_ERROR)
        error = parser.parse(withLongIntegersAsDecimals(text)).get(root);
    if (error != simdjson::SUCCESS)
        return std::string(NotJsonMessage);
    if (!root.is_object() || !isPresent(root, "nodes") || !isPresent(root, "camera"))
        return std::string(InvalidFileMessage);
    if (!hasSupportedVersion(root))
        return std::string(UnsupportedVersionMessage);
    return {};
}

} // namespace

std::expected<ParsedDocument, std::string> parseDocument(const PaddedText& text) {
    static_assert(PaddedText::Padding >= simdjson::SIMDJSON_PADDING);
    auto impl = std::make_unique<ParsedDocument::Impl>();
    if (text.view().size() >= LargeTextBytes)
        prepareParser(impl->parser, text.view().size());
    if (auto error = checkText(text.view(), true, impl->parser, impl->root); !error.empty())
        return std::unexpected(std::move(error));
    return ParsedDocument(std::move(impl));
}

std::expected<ParsedDocument, std::string> parseDocument(std::string_view text) {
    // A large text is copied into padded huge-page memory; the parser's own copy would land in
    // fresh small pages.
    if (text.size() >= LargeTextBytes)
        return parseDocument(PaddedText::copyOf(text));
    auto impl = std::make_unique<ParsedDocument::Impl>();
    if (auto error = checkText(text, false, impl->parser, impl->root); !error.empty())
        return std::unexpected(std::move(error));
    return ParsedDocument(std::move(impl));
}

Assets readDocumentAssets(const ParsedDocument& parsed) {
    Assets assets = defaultAssets();
    const auto root = parsed.root();
    simdjson::dom::object members;
    if (root["colorStyles"].get(members) == simdjson::SUCCESS) {
        assets.colorStyles = {};
        for (const auto field : members) {
            if (auto style = readColorStyle(field.value)) {
                assets.colorStyles.insertOrAssign(std::string(field.key), std::move(*style));
            }
        }
    }
    if (root["textStyles"].get(members) == simdjson::SUCCESS) {
        assets.textStyles = {};
        for (const auto field : members) {
            if (auto style = readTextStyle(field.value)) {
                assets.textStyles.insertOrAssign(std::string(field.key), std::move(*style));
            }
        }
    }
    if (root["components"].get(members) == simdjson::SUCCESS) {
        for (const auto field : members) {
            if (auto component = readComponent(field.value)) {
                assets.components.insertOrAssign(std::string(field.key), std::move(*component));
            }
        }
    }
    return assets;
}

namespace {

// Fields a node read from a file must have for its type.
void fillTypeDefaults(Node& node) {
    auto fill = [](auto& field, auto value) {
        if (!field)
            field = std::move(value);
    };
    switch (node.type) {
    case NodeType::Text:
        fill(node.fontFamily, std::string("Inter, sans-serif"));
        fill(node.fontWeight, 400.0);
        fill(node.textAlign, std::string("left"));
        fill(node.lineHeight, 1.2);
        break;
    case NodeType::Polygon:
        fill(node.sides, 3.0);
        break;
    case NodeType::Star:
        fill(node.starPoints, 5.0);
        fill(node.innerRadiusRatio, kDefaultInnerRadiusRatio);
        break;
    case NodeType::Line:
        fill(node.lineStyle, std::string("straight"));
        fill(node.lineDash, std::string("solid"));
        fill(node.startEndpoint, std::string("none"));
        fill(node.endEndpoint, std::string("none"));
        break;
    case NodeType::Vector:
        fill(node.closed, false);
        fill(node.fill, std::string("#0D99FF"));
        fill(node.stroke, std::string("#000000"));
        fill(node.strokeWidth, 2.0);
        fill(node.pathPoints, std::vector<VectorPoint>{});
        break;
    case NodeType::Image:
        if (!node.naturalWidth)
            node.naturalWidth = node.width;
        if (!node.naturalHeight)
            node.naturalHeight = node.height;
        fill(node.src, std::string());
        break;
    default:
        break;
    }
}

} // namespace

namespace {

// Fewer nodes than this per thread are not worth starting one.
constexpr std::size_t NodesPerReadRun = 2048;

std::size_t readRunCount(std::size_t nodes) {
    return threadRunCount(nodes, NodesPerReadRun);
}

// One member of the file's `nodes`, read but not yet in the map.
struct NodeRead {
    std::shared_ptr<Node> node; // null when the member is not an object
    std::string id;
    bool numbered = false; // its sortOrder came from the run's own counter
};

// Reads one run of members. A node without sortOrder is numbered from 0 within the run, as if
// the run were the whole file; the caller shifts those numbers by the earlier runs' counts.
// Returns this run's count.
double readNodeRun(std::span<const simdjson::dom::element> values, std::span<NodeRead> out) {
    // The run's records lie together, in file order, whatever the other runs make meanwhile.
    const NodeRecordRun records(values.size());
    double counter = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].is_object())
            continue;
        auto node = makeEditableNode();
        readNodeInto(values[i], *node);
        // Pages are the roots of the tree; a parent named by one would hang a page inside
        // another, where deleting or drawing it goes wrong.
        if (node->type == NodeType::Page)
            node->parentId.reset();
        if (!node->sortOrder) {
            node->sortOrder = counter++;
            out[i].numbered = true;
        }
        fillTypeDefaults(*node);
        if (node->type == NodeType::Vector)
            normalizeVectorBoundsInPlace(*node);
        out[i].id = node->id;
        out[i].node = std::move(node);
    }
    return counter;
}

} // namespace

// The records are built on all cores, each thread reading one run of members (the parsed tree
// is read-only); they go into the map on this thread, in file order.
OrderedMap<NodePtr> readDocumentNodes(const ParsedDocument& parsed) {
    simdjson::dom::object members;
    if (parsed.nodes().get(members) != simdjson::SUCCESS)
        return {};
    std::vector<simdjson::dom::element> values;
    values.reserve(members.size());
    for (const auto field : members)
        values.push_back(field.value);

    std::vector<NodeRead> read(values.size());
    const std::size_t runs = readRunCount(values.size());
    std::vector<double> counts(runs);
    runOnThreads(runs, [&](std::size_t run) {
        const std::size_t first = runStart(values.size(), runs, run);
        const std::size_t length = runStart(values.size(), runs, run + 1) - first;
        counts[run] = readNodeRun(std::span(values).subspan(first, length),
                                  std::span(read).subspan(first, length));
    });

    std::vector<OrderedMap<NodePtr>::value_type> entries;
    entries.reserve(read.size());
    double offset = 0;
    for (std::size_t run = 0; run < runs; ++run) {
        for (std::size_t i = runStart(values.size(), runs, run);
             i < runStart(values.size(), runs, run + 1); ++i) {
            NodeRead& entry = read[i];
            if (!entry.node)
                continue;
            if (entry.numbered)
                *entry.node->sortOrder += offset;
            entries.emplace_back(std::move(entry.id), std::move(entry.node));
        }
        offset += counts[run];
    }
    return OrderedMap<NodePtr>::fromEntries(std::move(entries));
}

namespace {

LoadedDocument loadParsed(const ParsedDocument& parsed) {
    LoadedDocument loaded;
    loaded.nodes = readDocumentNodes(parsed);
    loaded.camera = readCamera(parsed.camera()).value_or(Camera{});
    loaded.assets = readDocumentAssets(parsed);
    loaded.name = trimWhitespace(parsed.name().value_or(std::string()));
    return loaded;
}

} // namespace

std::expected<LoadedDocument, std::string> loadDocumentText(PaddedText text) {
    auto parsed = parseDocument(text);
    text = PaddedText(); // the tree holds copies of all it needs
    if (!parsed)
        return std::unexpected(parsed.error());
    return loadParsed(*parsed);
}

std::expected<LoadedDocument, std::string> loadDocumentText(std::string_view text) {
    auto parsed = parseDocument(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    return loadParsed(*parsed);
}

namespace {

// Below this many nodes a run is not worth a thread of its own.
constexpr std::size_t NodesPerRun = 4096;
// A generous guess at a node's text, so that a run's buffer seldom has to move while it grows;
// only the bytes written are ever touched.
constexpr std::size_t BytesPerNode = 1024;
// Pieces shorter than this are copied on the calling thread.
constexpr std::size_t CopyAlone = std::size_t{4} << 20;

std::size_t runCount(std::size_t nodes) {
    return threadRunCount(nodes, NodesPerRun);
}

// Writes the nodes at map positions [first, last) as members (null entries left out) and
// returns the number of values written, keys included.
std::size_t writeNodeRun(PrettyJsonWriter& writer, const OrderedMap<NodePtr>& nodes,
                         std::size_t first, std::size_t last) {
    std::size_t values = 0;
    auto entry = nodes.begin();
    for (std::size_t i = 0; i < first; ++i)
        ++entry;
    for (std::size_t i = first; i < last; ++i, ++entry) {
        const auto& [id, node] = *entry;
        if (!node)
            continue;
        writer.Key(id.data(), static_cast<unsigned>(id.size()));
        writeNode(writer, *node);
        values += 2;
    }
    return values;
}

} // namespace

std::size_t DocumentText::size() const {
    std::size_t total = 0;
    for (const auto& piece : pieces_)
        total += piece.size();
    return total;
}

void DocumentText::copyTo(char* out) const {
    std::vector<char*> starts;
    std::vector<std::size_t> big;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        starts.push_back(out);
        if (pieces_[i].size() >= CopyAlone) {
            big.push_back(i);
        } else if (pieces_[i].size() > 0) {
            std::memcpy(out, pieces_[i].data(), pieces_[i].size());
        }
        out += pieces_[i].size();
    }
    // Long pieces in parallel: the first touch of fresh memory costs as much as the copy.
    runOnThreads(big.size(), [&](std::size_t k) {
        const TextBuffer& piece = pieces_[big[k]];
        std::memcpy(starts[big[k]], piece.data(), piece.size());
    });
}

DocumentText writeDocumentText(const Document& document, std::string_view name, std::size_t runs) {
    const auto& nodes = document.nodes;
    if (runs == 0)
        runs = runCount(nodes.size());
    const std::size_t perRun = (nodes.size() + runs - 1) / runs;
    // Piece 0 holds the head and the first run, pieces 1 to runs - 1 the other runs and the last
    // piece everything after the nodes.
    DocumentText text;
    text.pieces_.resize(runs + 1);
    std::vector<std::size_t> values(runs, 0);

    TextBuffer& head = text.pieces_.front();
    PrettyJsonWriter writer(head);
    runOnThreads(runs, [&](std::size_t run) {
        const std::size_t first = std::min(nodes.size(), run * perRun);
        const std::size_t last = std::min(nodes.size(), first + perRun);
        TextBuffer& out = text.pieces_[run];
        out.reserve((last - first) * BytesPerNode);
        if (run > 0) {
            // Inside the document and its node map, as the head's writer is at this point.
            PrettyJsonWriter continuing(out, 2);
            values[run] = writeNodeRun(continuing, nodes, first, last);
            return;
        }
        writer.StartObject();
        writer.Key("version");
        writeNumber(writer, 2);
        writer.Key("name");
        writer.String(name.data(), static_cast<unsigned>(name.size()));
        writer.Key("nodes");
        writer.StartObject();
        writeNodeRun(writer, nodes, first, last);
    });

    // Join the runs: a comma between two that hold members, which the head's writer counts.
    TextBuffer* previous = writer.valueCount() > 0 ? &head : nullptr;
    for (std::size_t run = 1; run < runs; ++run) {
        if (values[run] == 0)
            continue;
        if (previous)
            previous->put(',');
        previous = &text.pieces_[run];
        writer.countValues(values[run]);
    }

    writer.setOutput(text.pieces_.back());
    writer.EndObject();
    writer.Key("camera");
    writeCamera(writer, document.camera);
    writer.Key("colorStyles");
    writeObject(writer, document.colorStyles,
                [](auto& w, const ColorStyle& style) { writeColorStyle(w, style); });
    writer.Key("textStyles");
    writeObject(writer, document.textStyles,
                [](auto& w, const TextStyle& style) { writeTextStyle(w, style); });
    writer.Key("components");
    writeObject(writer, document.components,
                [](auto& w, const Component& component) { writeComponent(w, component); });
    writer.EndObject();
    return text;
}

std::string serializeDocument(const Document& document, std::string_view name) {
    const DocumentText text = writeDocumentText(document, name);
    std::string out;
    out.resize_and_overwrite(text.size(), [&](char* data, std::size_t size) {
        adviseHugePages(data, size);
        text.copyTo(data);
        return size;
    });
    return out;
}

std::string ensureExtension(std::string_view path) {
    if (endsWithExtension(path))
        return std::string(path);
    return std::string(path) + std::string(DocumentExtension);
}

std::string displayNameOfPath(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (endsWithExtension(last))
        last.remove_suffix(DocumentExtension.size());
    return std::string(last);
}

} // namespace quorvia
