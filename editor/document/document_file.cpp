// SPDX-License-Identifier: MIT
#include "editor/document/document_file.h"

#include "editor/document/node_json.h"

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
