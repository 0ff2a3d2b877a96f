// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document/document_file.h"
#include "editor/render/export_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace quorvia::host {

// What `quorvia-cli export` writes: the page (none: the one Open shows), or the listed nodes as
// a selection of it, in the format OUT's extension names.
struct ExportOptions {
    QString input;
    QString output;
    ExportKind kind = ExportKind::Png1x;
    std::optional<std::string> pageId;
    std::vector<std::string> nodeIds;
};

// Reads `export FILE OUT.png|OUT.svg [--scale 1|2|3] [--page ID] [--node ID ...]` (the
// arguments after "export"), or says what is wrong with them.
std::expected<ExportOptions, QString> parseExportOptions(const QStringList& arguments);

// The bytes the editor's export makes of that page with those nodes selected.
std::expected<QByteArray, QString> exportDocument(LoadedDocument document,
                                                  const ExportOptions& options);

} // namespace quorvia::host
