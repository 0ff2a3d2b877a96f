// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>
#include <vector>

namespace quorvia::host {

class CommandChannel;

// Typed calls into the host. The editor reaches dialogs and files only through these; each is a
// thin wrapper over one command of the channel.

// One entry of a dialog's type list: "Quorvia Document" with extensions {"quorvia"} (no dots).
struct FileFilter {
    QString name;
    QStringList extensions;
    bool operator==(const FileFilter&) const = default;
};

// The filter both document dialogs use.
FileFilter documentFilter();

// The chosen path, or nothing when the user cancels (any non-string answer counts as a cancel).
QCoro::Task<std::expected<std::optional<QString>, QString>>
openDialog(const CommandChannel& channel, std::vector<FileFilter> filters);
QCoro::Task<std::expected<std::optional<QString>, QString>>
saveDialog(const CommandChannel& channel, QString defaultPath, std::vector<FileFilter> filters);

// A modal OK/Cancel question: true only for OK. A failing dialog counts as Cancel.
QCoro::Task<bool> confirm(const CommandChannel& channel, QString message);

// A file's contents. (A named record rather than a bare QByteArray: g++ 12 cannot instantiate
// a coroutine Task of std::expected<QByteArray, …>.)
struct FileBytes {
    QByteArray bytes;
};

// The file as UTF-8 text: valid UTF-8, every invalid byte replaced by U+FFFD.
QCoro::Task<std::expected<FileBytes, QString>> readTextFile(const CommandChannel& channel,
                                                            QString path);
QCoro::Task<std::expected<FileBytes, QString>> readFile(const CommandChannel& channel,
                                                        QString path);
QCoro::Task<std::expected<void, QString>> writeTextFile(const CommandChannel& channel, QString path,
                                                        QByteArray utf8);

QCoro::Task<std::expected<void, QString>> removeFile(const CommandChannel& channel, QString path);
// The names of the plain files in a folder, by name.
QCoro::Task<std::expected<QStringList, QString>> listFiles(const CommandChannel& channel,
                                                           QString folder);

// Sets the window title; a failure is ignored.
QCoro::Task<void> setHostWindowTitle(const CommandChannel& channel, QString title);

} // namespace quorvia::host
