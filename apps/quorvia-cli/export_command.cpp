// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/export_command.h"

#include "editor/document/document_store.h"
#include "editor/render/image_cache.h"

namespace quorvia::host {

std::expected<ExportOptions, QString> parseExportOptions(const QStringList& arguments) {
    ExportOptions options;
    QStringList positional;
    std::optional<int> scale;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            positional << arg;
            continue;
        }
        if (i + 1 >= arguments.size())
            return std::unexpected(arg + QStringLiteral(" needs a value"));
        const QString& value = arguments[++i];
        if (arg == QLatin1String("--page")) {
            options.pageId = value.toStdString();
        } else if (arg == QLatin1String("--node")) {
            options.nodeIds.push_back(value.toStdString());
        } else if (arg == QLatin1String("--scale")) {
            bool ok = false;
            scale = value.toInt(&ok);
            if (!ok || !pngExportKind(*scale))
                return std::unexpected(QStringLiteral("--scale must be 1, 2 or 3"));
        } else {
            return std::unexpected(QStringLiteral("unknown option ") + arg);
        }
    }
    if (positional.size() != 2)
        return std::unexpected(QStringLiteral("export needs FILE and OUT.png or OUT.svg"));
    options.input = positional[0];
    options.output = positional[1];
    const QString extension = options.output.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("svg")) {
        if (scale)
            return std::unexpected(QStringLiteral("--scale applies to PNG only"));
        options.kind = ExportKind::Svg;
    } else if (extension == QLatin1String("png")) {
        options.kind = *pngExportKind(scale.value_or(1));
    } else {
        return std::unexpected(QStringLiteral("OUT must end in .png or .svg"));
    }
    return options;
}

std::expected<QByteArray, QString> exportDocument(LoadedDocument document,
                                                  const ExportOptions& options) {
    DocumentStore store;
    store.loadDocument(std::move(document.nodes), document.camera, std::move(document.assets));
    const auto& nodes = store.state().document.nodes;
    if (options.pageId) {
        const NodePtr page = nodes.get(*options.pageId);
        if (!page || page->type != NodeType::Page)
            return std::unexpected(QStringLiteral("no page with id ") +
                                   QString::fromStdString(*options.pageId));
        store.setActivePage(*options.pageId);
    }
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
