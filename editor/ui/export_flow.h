// SPDX-License-Identifier: MIT
#pragma once

#include "editor/render/export_file.h"
#include "editor/ui/editor_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <string_view>

class QWidget;

namespace quorvia::ui {

// Where the folder of the last export is kept in the editor's settings.
inline constexpr std::string_view ExportFolderKey = "exportFolder";
// How long an export runs before it shows that it is busy.
inline constexpr int ExportProgressDelayMs = 500;

// The folder the export dialog opens in: that of the last export, else the user's Pictures
// folder, else the home folder (whichever exists first).
QString exportFolder(const KeyValueStorage& storage);

// File > Export: the export nodes of the document as they are now, drawn or written on a worker
// thread (a busy indicator over `window` once it takes longer than ExportProgressDelayMs), then
// offered to the save dialog under the format's name and written atomically. Cancelling does
// nothing and success says nothing; any failure shows the error toast "Nothing to export".
// True once the file is written.
QCoro::Task<bool> exportDocument(EditorContext context, ExportKind kind,
                                 QPointer<QWidget> window = {});

} // namespace quorvia::ui
