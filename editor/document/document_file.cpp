// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include "editor/canvas/vector_path.h"
#include "editor/document/node_json.h"
#include "editor/document/node_pool.h"
#include "editor/document/text.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace quorvia {

struct ParsedDocument::Impl {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

ParsedDocument::ParsedDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParsedDocument::ParsedDocument(ParsedDocument&&) noexcept = default;
ParsedDocument& ParsedDocument::operator=(ParsedDocument&&) noexcept = default;
ParsedDocument::~ParsedDocument() = default;

simdjson::dom::element ParsedDocument::root() const { return impl_->root; }
simdjson::dom::element ParsedDocument::nodes() const { return impl_->root["nodes"].value_unsafe(); }
simdjson::dom::element ParsedDocument::camera() const {
    return impl_->root["camera"].value_unsafe();
}

std::optional<std::string> ParsedDocument::name() const {
    std::string_view text;
    if (impl_->root["name"].get(text) != simdjson::SUCCESS) return std::nullopt;
    return std::string(text);
}

namespace {

// Whether a member is there and not one of JSON's "empty" values: null, false, 0 or "".
bool isPresent(simdjson::dom::element root, std::string_view key) {
    simdjson::dom::element value;
    if (root[key].get(value) != simdjson::SUCCESS) return false;
    switch (value.type()) {
    case simdjson::dom::element_type::NULL_VALUE: return false;
    case simdjson::dom::element_type::BOOL: return value.get_bool().value_unsafe();
    case simdjson::dom::element_type::STRING: return !value.get_string().value_unsafe().empty();
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE: return value.get_double().value_unsafe() != 0;
    default: return true;
    }
}

bool hasSupportedVersion(simdjson::dom::element root) {
    double version = 0;
    if (root["version"].get(version) != simdjson::SUCCESS) return false;
    return version == 1 || version == 2;
}

bool endsWithExtension(std::string_view path) {
    if (path.size() < DocumentExtension.size()) return false;
    const auto tail = path.substr(path.size() - DocumentExtension.size());
    return std::ranges::equal(tail, DocumentExtension, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

template <class Writer, class Map, class WriteValue>
void writeObject(Writer& writer, const Map& map, WriteValue&& writeValue) {
    writer.StartObject();
    for (const auto& [key, value] : map) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writeValue(writer, value);
    }
    writer.EndObject();
}

} // namespace

std::expected<ParsedDocument, std::string> parseDocument(std::string_view text) {
    auto impl = std::make_unique<ParsedDocument::Impl>();
    if (impl->parser.parse(text.data(), text.size()).get(impl->root) != simdjson::SUCCESS) {
        return std::unexpected(std::string(NotJsonMessage));
    }
    if (!impl->root.is_object() || !isPresent(impl->root, "nodes") ||
        !isPresent(impl->root, "camera")) {
        return std::unexpected(std::string(InvalidFileMessage));
    }
    if (!hasSupportedVersion(impl->root)) {
        return std::unexpected(std::string(UnsupportedVersionMessage));
    }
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
        if (!field) field = std::move(value);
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
        fill(node.innerRadiusRatio, 0.38);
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
        if (!node.naturalWidth) node.naturalWidth = node.width;
        if (!node.naturalHeight) node.naturalHeight = node.height;
        fill(node.src, std::string());
        break;
    default:
        break;
    }
}

} // namespace

OrderedMap<NodePtr> readDocumentNodes(const ParsedDocument& parsed) {
    OrderedMap<NodePtr> nodes;
    simdjson::dom::object members;
    if (parsed.nodes().get(members) != simdjson::SUCCESS) return nodes;
    double counter = 0;
    for (const auto field : members) {
        auto node = readNode(field.value);
        if (!node) continue;
        if (!node->sortOrder) node->sortOrder = counter++;
        fillTypeDefaults(*node);
        if (node->type == NodeType::Vector) node = normalizeVectorBounds(*node);
        std::string id = node->id;
        nodes.insertOrAssign(std::move(id), makeNode(std::move(*node)));
    }
    return nodes;
}

std::expected<LoadedDocument, std::string> loadDocumentText(std::string_view text) {
    auto parsed = parseDocument(text);
    if (!parsed) return std::unexpected(parsed.error());
    LoadedDocument loaded;
    loaded.nodes = readDocumentNodes(*parsed);
    loaded.camera = readCamera(parsed->camera()).value_or(Camera{});
    loaded.assets = readDocumentAssets(*parsed);
    loaded.name = trimWhitespace(parsed->name().value_or(std::string()));
    return loaded;
}

std::string serializeDocument(const Document& document, std::string_view name) {
    return toJsonText(JsonLayout::Pretty, [&](auto& writer) {
        writer.StartObject();
        writer.Key("version");
        writeNumber(writer, 2);
        writer.Key("name");
        writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Key("nodes");
        writeNodeMap(writer, document.nodes);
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
    });
}

std::string ensureExtension(std::string_view path) {
    if (endsWithExtension(path)) return std::string(path);
    return std::string(path) + std::string(DocumentExtension);
}

std::string displayNameOfPath(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (endsWithExtension(last)) last.remove_suffix(DocumentExtension.size());
    return std::string(last);
}

} // namespace quorvia
