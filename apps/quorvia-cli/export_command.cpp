// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/export_command.h"

#include "apps/quorvia-cli/cli_options.h"
#include "editor/document/document_store.h"
#include "editor/render/image_cache.h"

namespace quorvia::host {

// Options may come in any order, even between FILE and OUT. --page and --scale keep their last
// value, while each --node adds one more id.
std::expected<ExportOptions, QString> parseExportOptions(const QStringList& arguments) {
    ExportOptions options;
    std::optional<int> scale;
    const auto positional = readOptions(
        arguments, [&](const QString& arg, const QString& value) -> std::optional<QString> {
            if (arg == QLatin1String("--page")) {
                options.pageId = value.toStdString();
            } else if (arg == QLatin1String("--node")) {
                options.nodeIds.push_back(value.toStdString());
            } else if (arg == QLatin1String("--scale")) {
                bool ok = false;
                // The parsed value stays in `scale` so the SVG branch can tell an explicit --scale
                // from the default. pngExportKind answers nothing for any value other than 1, 2 or
                // 3.
                scale = value.toInt(&ok);
                if (!ok || !pngExportKind(*scale))
                    return QStringLiteral("--scale must be 1, 2 or 3");
            } else {
                return QStringLiteral("unknown option ") + arg;
            }
            return std::nullopt;
        });
    if (!positional)
        return std::unexpected(positional.error());
    if (positional->size() != 2)
        return std::unexpected(QStringLiteral("export needs FILE and OUT.png or OUT.svg"));
    options.input = (*positional)[0];
    options.output = (*positional)[1];
    // The extension is whatever follows the last dot, lowercased. For example, "a.PNG" is read as
    // PNG, while "out" has no dot, is compared whole and is refused.
    const QString extension = options.output.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("svg")) {
        if (scale)
            return std::unexpected(QStringLiteral("--scale applies to PNG only"));
        options.kind = ExportKind::Svg;
    } else if (extension == QLatin1String("png")) {
        // When no --scale is given, the PNG is exported at 1.
        options.kind = *pngExportKind(scale.value_or(1));
    } else {
        return std::unexpected(QStringLiteral("OUT must end in .png or .svg"));
    }
    return options;
}

std::expected<QByteArray, QString> exportDocument(LoadedDocument document,
                                                  const ExportOptions& options) {
    DocumentStore store;
    // The document goes into a fresh store, so the page choice and the selection pass through the
    // same store calls the editor uses before exportSelectedNodes.
    store.loadDocument(std::move(document.nodes), document.camera, std::move(document.assets));
    const auto& nodes = store.state().document.nodes;
    if (options.pageId) {
        const NodePtr page = nodes.get(*options.pageId);
        if (!page || page->type != NodeType::Page)
            return std::unexpected(QStringLiteral("no page with id ") +
                                   QString::fromStdString(*options.pageId));
        store.setActivePage(*options.pageId);
    }
    // Every id is checked before any selection is set, and a page given as --node is refused. With
    // no --node, the selection stays empty, which the usage describes as exporting the whole page.
    for (const std::string& id : options.nodeIds) {
        const NodePtr node = nodes.get(id);
        if (!node || node->type == NodeType::Page)
            return std::unexpected(QStringLiteral("no node with id ") + QString::fromStdString(id));
    }
    store.setSelectedIds(options.nodeIds);
    ImageCache images;
    auto bytes = exportBytes(options.kind, store.exportSelectedNodes(), &images);
    if (!bytes)
        return std::unexpected(QString::fromStdString(bytes.error()));
    return std::move(*bytes);
}

} // namespace quorvia::host
