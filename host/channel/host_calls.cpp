// SPDX-License-Identifier: MIT
#include "host/channel/host_calls.h"

#include "base/text.h"
#include "host/channel/command_channel.h"

#include <QJsonArray>

namespace quorvia::host {
namespace {

// Builds the list in the shape parseFilters in the dialog service reads: one object per filter
// with a string "name" and an "extensions" array of strings, in the given order.
QJsonArray filtersJson(const std::vector<FileFilter>& filters) {
    QJsonArray list;
    for (const auto& filter : filters) {
        list.append(QJsonObject{
            {QStringLiteral("name"), filter.name},
            {QStringLiteral("extensions"), QJsonArray::fromStringList(filter.extensions)}});
    }
    return list;
}

QByteArray validUtf8(const QByteArray& bytes) {
    // The view borrows the array's storage without copying it, so it is used only while bytes is
    // alive.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (isValidUtf8(view))
        return bytes; // shared, not copied
    // A repaired std::string is built, and then copied into a new QByteArray, only when validation
    // fails.
    const std::string valid = toValidUtf8(view);
    return QByteArray(valid.data(), static_cast<qsizetype>(valid.size()));
}

// The dialog commands answer a string path or null. Any other answer is treated exactly like null,
// as a cancel.
std::optional<QString> chosenPath(const QJsonValue& answer) {
    if (!answer.isString())
        return std::nullopt;
    return answer.toString();
}

} // namespace

// The extension has no leading dot. nameFilter turns this filter into "Quorvia Document
// (*.quorvia)".
FileFilter documentFilter() {
    return {QStringLiteral("Quorvia Document"), QStringList{QStringLiteral("quorvia")}};
}

// The argument objects are built outside the coroutines: g++ 12 miscompiles QStringLiteral
// inside a coroutine body ("array used as initializer").
namespace {

QJsonObject pathArgs(const QString& path) {
    return {{QStringLiteral("path"), path}};
}

// Takes options by value so "filters" can be added to it. The result has the shape {"options":
// {..., "filters": [...]}}, which the dialog handlers read through optionalObject("options").
QJsonObject dialogArgs(QJsonObject options, const std::vector<FileFilter>& filters) {
    options.insert(QStringLiteral("filters"), filtersJson(filters));
    return {{QStringLiteral("options"), options}};
}

} // namespace

QCoro::Task<std::expected<std::optional<QString>, QString>>
openDialog(const CommandChannel& channel, std::vector<FileFilter> filters) {
    // "multiple" is always false here, so the handler uses the single-file dialog and answers one
    // string or null, which is the shape chosenPath expects.
    const auto args = dialogArgs({{QStringLiteral("multiple"), false}}, filters);
    auto result = co_await channel.invoke(host::command::OpenDialog, args);
    if (!result)
        co_return std::unexpected(result.error());
    co_return chosenPath(result->value);
}

QCoro::Task<std::expected<std::optional<QString>, QString>>
saveDialog(const CommandChannel& channel, QString defaultPath, std::vector<FileFilter> filters) {
    // An empty defaultPath is still sent; the file dialog makes a suggestion only when the path is
    // non-empty.
    const auto args = dialogArgs({{QStringLiteral("defaultPath"), defaultPath}}, filters);
    auto result = co_await channel.invoke(host::command::SaveDialog, args);
    if (!result)
        co_return std::unexpected(result.error());
    co_return chosenPath(result->value);
}

QCoro::Task<bool> confirm(const CommandChannel& channel, QString message) {
    // "okCancel" true makes the service show OK and Cancel with Cancel as the default, and answer
    // true only when OK was clicked.
    const QJsonObject args{{QStringLiteral("message"), message},
                           {QStringLiteral("okCancel"), true}};
    auto result = co_await channel.invoke(host::command::MessageDialog, args);
    // A failed call and a non-boolean answer both give false, because toBool(false) applies the
    // default.
    co_return result && result->value.toBool(false);
}

QCoro::Task<std::expected<FileBytes, QString>> readTextFile(const CommandChannel& channel,
                                                            QString path) {
    auto result = co_await channel.invoke(host::command::ReadTextFile, pathArgs(path));
    if (!result)
        co_return std::unexpected(result.error());
    // The text arrives in the reply's body, not in its JSON value. Only this text read repairs the
    // bytes; readFile below hands them over unchanged.
    co_return FileBytes{validUtf8(result->body)};
}

QCoro::Task<std::expected<FileBytes, QString>> readFile(const CommandChannel& channel,
                                                        QString path) {
    auto result = co_await channel.invoke(host::command::ReadFile, pathArgs(path));
    if (!result)
        co_return std::unexpected(result.error());
    co_return FileBytes{result->body};
}

QCoro::Task<std::expected<void, QString>> writeTextFile(const CommandChannel& channel, QString path,
                                                        QByteArray utf8) {
    // The contents travel in the request body beside the path argument, so they are never encoded
    // as a JSON string.
    auto result =
        co_await channel.invoke(host::command::WriteTextFile, pathArgs(path), std::move(utf8));
    if (!result)
        co_return std::unexpected(result.error());
    // Any reply value is discarded; success means only that invoke returned no error.
    co_return std::expected<void, QString>{};
}

QCoro::Task<std::expected<void, QString>> removeFile(const CommandChannel& channel, QString path) {
    auto result = co_await channel.invoke(host::command::RemoveFile, pathArgs(path));
    if (!result)
        co_return std::unexpected(result.error());
    co_return std::expected<void, QString>{};
}

QCoro::Task<std::expected<QStringList, QString>> listFiles(const CommandChannel& channel,
                                                           QString folder) {
    auto result = co_await channel.invoke(host::command::ReadDirectory, pathArgs(folder));
    if (!result)
        co_return std::unexpected(result.error());
    QStringList names;
    // An entry that is not an object becomes an empty object whose "isFile" reads false, so it is
    // skipped, as are folders. Names keep the order of the answer.
    for (const QJsonValue entry : result->value.toArray()) {
        const QJsonObject object = entry.toObject();
        if (object.value(QStringLiteral("isFile")).toBool())
            names.append(object.value(QStringLiteral("name")).toString());
    }
    co_return names;
}

QCoro::Task<void> setHostWindowTitle(const CommandChannel& channel, QString title) {
    const QJsonObject args{{QStringLiteral("title"), title}};
    // The result is awaited only so the call completes; an error is dropped.
    co_await channel.invoke(host::command::SetTitle, args);
}

} // namespace quorvia::host
