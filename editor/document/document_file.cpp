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
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <simdjson.h>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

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

// What the loader made of a value kept from the file, read the way it read it.
template <class Read>
auto readKept(const std::string& json, Read read)
    -> decltype(read(simdjson::dom::element{}, nullptr)) {
    simdjson::dom::parser parser;
    simdjson::dom::element value;
    if (parser.parse(json).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return read(value, nullptr);
}

void writeDocumentCamera(PrettyJsonWriter& writer, const Document& document) {
    writer.Key("camera");
    const RawMember* kept = findRawMember(document.spelling.sections, "camera");
    if (kept && readKept(kept->json, [](auto value, bool* exact) {
                    return readCamera(value, exact);
                }).value_or(Camera{}) == document.camera) {
        writeRawJson(writer, kept->json);
        return;
    }
    writeCamera(writer, document.camera);
}

// One of the three maps of the top level. While the map is still what the file's spelling of it
// read as, that spelling is written (or nothing, for a section the file lacked); otherwise each
// entry is, as long as it is unchanged, and entries that were not records at all follow.
template <class Record, class Read, class Write>
void writeSection(PrettyJsonWriter& writer, std::string_view key, const OrderedMap<Record>& map,
                  const OrderedMap<Record>& defaults, const FileSpelling& spelling,
                  const std::vector<RawMember>& entries, Read read, Write write) {
    if (const RawMember* section = findRawMember(spelling.sections, key);
        section && map == defaults) {
        if (!section->json.empty()) {
            writer.Key(key.data(), static_cast<unsigned>(key.size()));
            writeRawJson(writer, section->json);
        }
        return;
    }
    std::unordered_map<std::string_view, const RawMember*> kept;
    for (const RawMember& entry : entries)
        kept.emplace(entry.key, &entry);
    writer.Key(key.data(), static_cast<unsigned>(key.size()));
    writer.StartObject();
    for (const auto& [id, record] : map) {
        writer.Key(id.data(), static_cast<unsigned>(id.size()));
        if (const auto found = kept.find(id); found != kept.end()) {
            const auto asRead = readKept(found->second->json, read);
            if (asRead && *asRead == record) {
                writeRawJson(writer, found->second->json);
                continue;
            }
        }
        write(writer, record);
    }
    for (const RawMember& entry : entries) {
        if (!map.contains(entry.key) && !entry.json.starts_with('{')) {
            writer.Key(entry.key.data(), static_cast<unsigned>(entry.key.size()));
            writeRawJson(writer, entry.json);
        }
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

namespace {

// The top-level keys the writer writes itself.
constexpr std::array<std::string_view, 7> DocumentKeys{
    "version", "name", "nodes", "camera", "colorStyles", "textStyles", "components"};

// One of the three maps of the top level. A section the file lacks, or holds as another type,
// leaves the map as it is (the defaults) and is remembered as read; entries that do not read back
// exactly are remembered too.
template <class Record, class Read>
void readSection(simdjson::dom::element root, std::string_view key, OrderedMap<Record>& map,
                 std::vector<RawMember>& entries, FileSpelling& spelling, Read read) {
    simdjson::dom::element value;
    if (root[key].get(value) != simdjson::SUCCESS) {
        setRawMember(spelling.sections, key, {});
        return;
    }
    simdjson::dom::object members;
    if (value.get_object().get(members) != simdjson::SUCCESS) {
        setRawMember(spelling.sections, key, compactJsonOf(value));
        return;
    }
    map = {};
    for (const auto field : members) {
        bool exact = false;
        if (auto record = read(field.value, &exact))
            map.insertOrAssign(std::string(field.key), std::move(*record));
        if (exact) {
            removeRawMember(entries, field.key);
        } else {
            setRawMember(entries, field.key, compactJsonOf(field.value));
        }
    }
}

} // namespace

Assets readDocumentAssets(const ParsedDocument& parsed) {
    Assets assets = defaultAssets();
    const auto root = parsed.root();
    FileSpelling& spelling = assets.spelling;
    readSection(root, "colorStyles", assets.colorStyles, spelling.colorStyles, spelling,
                [](auto value, bool* exact) { return readColorStyle(value, exact); });
    readSection(root, "textStyles", assets.textStyles, spelling.textStyles, spelling,
                [](auto value, bool* exact) { return readTextStyle(value, exact); });
    readSection(root, "components", assets.components, spelling.components, spelling,
                [](auto value, bool* exact) { return readComponent(value, exact); });
    simdjson::dom::object members;
    if (root.get_object().get(members) == simdjson::SUCCESS) {
        for (const auto member : members) {
            if (std::ranges::find(DocumentKeys, member.key) == DocumentKeys.end())
                setRawMember(spelling.extra, member.key, compactJsonOf(member.value));
        }
    }
    return assets;
}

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
double readNodeRun(std::span<const simdjson::dom::key_value_pair> members,
                   std::span<NodeRead> out) {
    // The run's records lie together, in file order, whatever the other runs make meanwhile.
    const NodeRecordRun records(members.size());
    double counter = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!members[i].value.is_object())
            continue;
        auto node = makeEditableNode();
        readNodeInto(members[i].value, *node);
        // A node without an id goes by its key, rather than all such nodes becoming one.
        if (node->id.empty())
            node->id = members[i].key;
        // Pages are the roots of the tree; a parent named by one would hang a page inside
        // another, where deleting or drawing it goes wrong.
        if (node->type == NodeType::Page)
            node->parentId.reset();
        if (!node->sortOrder) {
            node->sortOrder = counter++;
            out[i].numbered = true;
        }
        fillReadDefaults(*node);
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
    std::vector<simdjson::dom::key_value_pair> values;
    values.reserve(members.size());
    for (const auto field : members)
        values.push_back(field);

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
            if (entry.numbered) {
                *entry.node->sortOrder += offset;
                entry.node->spelling.numberedSortOrder = entry.node->sortOrder;
            }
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
    loaded.assets = readDocumentAssets(parsed);
    bool exact = false;
    loaded.camera = readCamera(parsed.camera(), &exact).value_or(Camera{});
    if (!exact)
        setRawMember(loaded.assets.spelling.sections, "camera", compactJsonOf(parsed.camera()));
    loaded.name = trimWhitespace(parsed.name().value_or(std::string()));
    return loaded;
}

} // namespace

Document documentOf(LoadedDocument loaded) {
    Document document;
    document.activePageId = resolveActivePageId(loaded.nodes, {});
    document.nodes = std::move(loaded.nodes);
    document.camera = loaded.camera;
    document.colorStyles = std::move(loaded.assets.colorStyles);
    document.textStyles = std::move(loaded.assets.textStyles);
    document.components = std::move(loaded.assets.components);
    document.spelling = std::move(loaded.assets.spelling);
    return document;
}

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

// Which nodes read without a sortOrder may leave it out again. Reading numbers such nodes
// 0, 1, 2, ... in file order, so one may only while it still has the number it was given and
// that is the number reading gives it back: the count of such nodes before it. After a delete
// or a move the rest are written with their numbers, and the order survives.
std::vector<bool> standingNumbers(const OrderedMap<NodePtr>& nodes) {
    std::vector<bool> stands(nodes.size(), false);
    double next = 0;
    std::size_t i = 0;
    for (const auto& [id, node] : nodes) {
        if (node && node->spelling.numberedSortOrder &&
            node->sortOrder == node->spelling.numberedSortOrder && *node->sortOrder == next) {
            stands[i] = true;
            ++next;
        }
        ++i;
    }
    return stands;
}

// Writes the nodes at map positions [first, last) as members (null entries left out) and
// returns the number of values written, keys included.
std::size_t writeNodeRun(PrettyJsonWriter& writer, const OrderedMap<NodePtr>& nodes,
                         const std::vector<bool>& numberStands, std::size_t first,
                         std::size_t last) {
    std::size_t values = 0;
    auto entry = nodes.begin();
    for (std::size_t i = 0; i < first; ++i)
        ++entry;
    for (std::size_t i = first; i < last; ++i, ++entry) {
        const auto& [id, node] = *entry;
        if (!node)
            continue;
        writer.Key(id.data(), static_cast<unsigned>(id.size()));
        writeNode(writer, *node, numberStands[i]);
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

    const std::vector<bool> numberStands = standingNumbers(nodes);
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
            values[run] = writeNodeRun(continuing, nodes, numberStands, first, last);
            return;
        }
        writer.StartObject();
        writer.Key("version");
        writeNumber(writer, 2);
        writer.Key("name");
        writer.String(name.data(), static_cast<unsigned>(name.size()));
        writer.Key("nodes");
        writer.StartObject();
        writeNodeRun(writer, nodes, numberStands, first, last);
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
    writeDocumentCamera(writer, document);
    const Assets defaults = defaultAssets();
    writeSection(
        writer, "colorStyles", document.colorStyles, defaults.colorStyles, document.spelling,
        document.spelling.colorStyles,
        [](auto value, bool* exact) { return readColorStyle(value, exact); },
        [](auto& w, const ColorStyle& style) { writeColorStyle(w, style); });
    writeSection(
        writer, "textStyles", document.textStyles, defaults.textStyles, document.spelling,
        document.spelling.textStyles,
        [](auto value, bool* exact) { return readTextStyle(value, exact); },
        [](auto& w, const TextStyle& style) { writeTextStyle(w, style); });
    writeSection(
        writer, "components", document.components, defaults.components, document.spelling,
        document.spelling.components,
        [](auto value, bool* exact) { return readComponent(value, exact); },
        [](auto& w, const Component& component) { writeComponent(w, component); });
    for (const RawMember& member : document.spelling.extra) {
        writer.Key(member.key.data(), static_cast<unsigned>(member.key.size()));
        writeRawJson(writer, member.json);
    }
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
