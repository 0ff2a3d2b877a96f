// SPDX-License-Identifier: MIT
#include "host/files/file_service.h"

#include "host/channel/command_args.h"
#include "host/channel/command_channel.h"
#include "host/channel/worker_pool.h"
#include "host/files/atomic_file.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quorvia::host {
namespace {

namespace fs = std::filesystem;

// Every worker call below is started into a named future and awaited on a line of its own:
// g++ 12 destroys a lambda or aggregate temporary inside a co_await expression twice.

QString openError(const QString& path, const QString& reason) {
    // Used when the file could not be opened at all. readBytes chooses between this and the read
    // messages by ReadFailure::opened.
    return QStringLiteral("failed to open file at path: %1 with error: %2").arg(path, reason);
}

QString readError(const QString& path, const QString& reason) {
    return QStringLiteral("failed to read file at path: %1 with error: %2").arg(path, reason);
}

QString readTextError(const QString& path, const QString& reason) {
    return QStringLiteral("failed to read file as text at path: %1 with error: %2")
        .arg(path, reason);
}

QString writeError(const QString& path, const QString& reason) {
    return QStringLiteral("failed to write bytes to file at path: %1 with error: %2")
        .arg(path, reason);
}

// Encodes with Qt's file name encoding so that std::filesystem sees the same bytes that QFile and
// the POSIX calls here use.
fs::path nativePath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

QString systemReason(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

// Why a whole-file read failed: the file did not open, or it opened and then could not be read.
struct ReadFailure {
    bool opened = false;
    QString reason;
};

// Opening and reading fail separately: an open failure sets opened to false and an error after
// opening sets it to true, so callers can word their messages differently.
std::expected<QByteArray, ReadFailure> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(ReadFailure{false, file.errorString()});
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::unexpected(ReadFailure{true, file.errorString()});
    }
    return bytes;
}

// The defaults match a plain write, which replaces the contents and creates the file when it is
// missing. createNew refuses an existing file, and create set to false refuses a missing one.
struct WriteOptions {
    bool append = false;
    bool create = true;
    bool createNew = false;
};

// Checks the options against whether the file exists, builds the full new contents and passes them
// to replaceFile. For example, {create: false} on a missing path answers "failed to write bytes to
// file at path: p with error:" followed by the text for ENOENT.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes,
                                             const WriteOptions& options) {
    const QFileInfo target(path);
    const bool exists = target.exists();
    if (options.createNew && exists) {
        return std::unexpected(writeError(path, qt_error_string(EEXIST)));
    }
    // createNew implies creating the file, so it overrides create set to false here.
    if (!options.create && !options.createNew && !exists) {
        return std::unexpected(writeError(path, qt_error_string(ENOENT)));
    }

    QByteArray contents;
    if (options.append && exists) {
        // Appending still goes through a full replacement, so a failure cannot leave the old
        // contents with half of the new bytes after them.
        auto previous = readAll(path);
        if (!previous)
            return std::unexpected(writeError(path, previous.error().reason));
        contents = std::move(*previous);
    }
    // Appending to a missing file writes only the new bytes.
    contents += bytes;

    const auto replaced = replaceFile(
        QFile::encodeName(path).toStdString(),
        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
    // The errno that replaceFile returns becomes the system's text for that error.
    if (!replaced)
        return std::unexpected(writeError(path, qt_error_string(replaced.error())));
    return {};
}

// Shared wording for folder and remove failures: the action, then the path, then the reason.
QString dirError(const QString& what, const QString& path, const QString& reason) {
    return QStringLiteral("failed to %1 at path: %2 with error: %3").arg(what, path, reason);
}

// The recursive form also creates missing parents and does not report a folder that already
// exists. The single mkdir fails with EEXIST for an existing path and ENOENT for a missing parent.
// New folders get 0777 less the umask.
std::expected<void, QString> makeDirectory(const QString& path, bool recursive) {
    std::error_code error;
    if (recursive) {
        fs::create_directories(nativePath(path), error);
    } else if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error)
        return std::unexpected(
            dirError(QStringLiteral("create directory"), path, systemReason(error)));
    return {};
}

// Entries are described by symlink_status, so a link to a folder reports isSymlink true and
// isDirectory false. A failed status lookup leaves all three flags false.
std::expected<QJsonArray, QString> listDirectory(const QString& path) {
    std::error_code error;
    fs::directory_iterator it(nativePath(path), error);
    QList<QJsonObject> entries;
    // An error while iterating ends the loop and throws away the entries gathered so far. The
    // iterator never yields "." or "..".
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        entries.append(QJsonObject{
            {QStringLiteral("name"), QFile::decodeName(it->path().filename().c_str())},
            {QStringLiteral("isDirectory"), fs::is_directory(status)},
            {QStringLiteral("isFile"), fs::is_regular_file(status)},
            {QStringLiteral("isSymlink"), fs::is_symlink(status)},
        });
    }
    if (error)
        return std::unexpected(
            dirError(QStringLiteral("read directory"), path, systemReason(error)));
    // Names are compared by UTF-16 code units, so the order is case-sensitive and "B.txt" comes
    // before "a.txt".
    std::sort(entries.begin(), entries.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("name")).toString() <
               b.value(QStringLiteral("name")).toString();
    });
    QJsonArray result;
    for (const QJsonObject& entry : entries)
        result.append(entry);
    return result;
}

// unlink removes a file or the link itself. A directory is never removed; the call fails with the
// system's error instead.
std::expected<void, QString> removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        return std::unexpected(
            dirError(QStringLiteral("remove file"), path, qt_error_string(errno)));
    }
    return {};
}

// Commands that succeed without any data answer null.
CommandReply nullReply() {
    return valueReply(QJsonValue::Null);
}

// Reading as bytes and as text differ only in the words of the failure.
QCoro::Task<CommandResult> readBytes(CommandRequest request, const char* name,
                                     QString (*failedRead)(const QString&, const QString&)) {
    // Shared by ReadFile and ReadTextFile. failedRead words an error that happened after the file
    // opened, while an open failure always uses openError.
    const QString command = QString::fromLatin1(name);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());

    // The lambda keeps its own copy of the path because the read runs on a worker thread while
    // this coroutine waits. co_await resumes here once the future finishes.
    auto reading = QtConcurrent::run(&workerPool(), [p = *path] { return readAll(p); });
    auto bytes = co_await reading;
    if (!bytes) {
        const ReadFailure& failure = bytes.error();
        co_return std::unexpected(failure.opened ? failedRead(*path, failure.reason)
                                                 : openError(*path, failure.reason));
    }
    // The bytes travel as the reply body, with a null value beside them.
    co_return CommandReply{QJsonValue(QJsonValue::Null), std::move(*bytes)};
}

QCoro::Task<CommandResult> readFile(CommandRequest request) {
    // This is not a coroutine itself: it returns readBytes' task, with the request moved into it.
    return readBytes(std::move(request), command::ReadFile, &readError);
}

// The bytes as they are; the editor decodes them, replacing invalid sequences.
QCoro::Task<CommandResult> readTextFile(CommandRequest request) {
    return readBytes(std::move(request), command::ReadTextFile, &readTextError);
}

QCoro::Task<CommandResult> writeTextFile(CommandRequest request) {
    const QString command = QString::fromLatin1(command::WriteTextFile);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());
    const auto optionsObject =
        args::optionalObject(request.args, command, QStringLiteral("options"));
    if (!optionsObject)
        co_return std::unexpected(optionsObject.error());

    WriteOptions options;
    if (*optionsObject) {
        const QJsonObject& given = **optionsObject;
        // Each pair links a JSON key to the WriteOptions field it sets, so all three flags share
        // one check. A key that is absent or null keeps its default.
        for (auto [key, field] : {std::pair{"append", &WriteOptions::append},
                                  std::pair{"create", &WriteOptions::create},
                                  std::pair{"createNew", &WriteOptions::createNew}}) {
            const QJsonValue flag = given.value(QString::fromLatin1(key));
            if (flag.isUndefined() || flag.isNull())
                continue;
            // Any other type fails the whole command and names the key: {"append": 1} reports
            // options.append as expecting a boolean.
            if (!flag.isBool()) {
                co_return std::unexpected(args::invalid(
                    command, QStringLiteral("options.") + QString::fromLatin1(key),
                    QStringLiteral("expected a boolean, found %1").arg(args::describe(flag))));
            }
            options.*field = flag.toBool();
        }
    }

    auto writing =
        QtConcurrent::run(&workerPool(), [p = *path, bytes = std::move(request.body), options] {
            return writeAtomically(p, bytes, options);
        });
    const auto written = co_await writing;
    if (!written)
        co_return std::unexpected(written.error());
    co_return nullReply();
}

QCoro::Task<CommandResult> exists(CommandRequest request) {
    const QString command = QString::fromLatin1(command::Exists);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());

    // The reply is a plain bool, and nothing on this path produces an error.
    auto looking = QtConcurrent::run(&workerPool(), [p = *path] { return QFileInfo::exists(p); });
    const bool found = co_await looking;
    co_return valueReply(found);
}

QCoro::Task<CommandResult> makeDirectoryCommand(CommandRequest request) {
    const QString command = QString::fromLatin1(command::MakeDirectory);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());
    // An absent recursive means false, so only the last folder is created.
    const auto recursive = args::optionalBool(request.args, command, QStringLiteral("recursive"));
    if (!recursive)
        co_return std::unexpected(recursive.error());

    auto making = QtConcurrent::run(
        &workerPool(), [p = *path, r = recursive->value_or(false)] { return makeDirectory(p, r); });
    const auto made = co_await making;
    if (!made)
        co_return std::unexpected(made.error());
    co_return nullReply();
}

QCoro::Task<CommandResult> readDirectory(CommandRequest request) {
    const QString command = QString::fromLatin1(command::ReadDirectory);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());

    auto listing = QtConcurrent::run(&workerPool(), [p = *path] { return listDirectory(p); });
    const auto listed = co_await listing;
    if (!listed)
        co_return std::unexpected(listed.error());
    co_return valueReply(*listed);
}

QCoro::Task<CommandResult> removeFileCommand(CommandRequest request) {
    const QString command = QString::fromLatin1(command::RemoveFile);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        co_return std::unexpected(path.error());

    auto removing = QtConcurrent::run(&workerPool(), [p = *path] { return removeFile(p); });
    const auto removed = co_await removing;
    if (!removed)
        co_return std::unexpected(removed.error());
    co_return nullReply();
}

} // namespace

// Each command name maps to its handler. Every handler takes the request by value and answers
// through a task.
void registerFileCommands(CommandChannel& channel) {
    channel.provide(QString::fromLatin1(command::ReadFile), readFile);
    channel.provide(QString::fromLatin1(command::ReadTextFile), readTextFile);
    channel.provide(QString::fromLatin1(command::WriteTextFile), writeTextFile);
    channel.provide(QString::fromLatin1(command::Exists), exists);
    channel.provide(QString::fromLatin1(command::MakeDirectory), makeDirectoryCommand);
    channel.provide(QString::fromLatin1(command::ReadDirectory), readDirectory);
    channel.provide(QString::fromLatin1(command::RemoveFile), removeFileCommand);
}

} // namespace quorvia::host
