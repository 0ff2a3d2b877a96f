// SPDX-License-Identifier: MIT
#include "editor/ui/recovery_copies.h"

#include "host/channel/host_calls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <signal.h>

namespace quorvia::ui {
namespace {

// A copy's id is its file name with this suffix, or the record's suffix, removed.
constexpr auto CopySuffix = ".quorvia";
constexpr auto InfoSuffix = ".json";

// Signal 0 sends nothing; it only checks. A result of 0 means the process exists, and EPERM means
// it exists but belongs to someone else. A pid of 0 or below would address process groups, so it
// counts as not alive. That includes a record with no "pid", which reads as 0.
bool processIsAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QString recoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

QString recoveryCopyPath(const QString& id) {
    return recoveryFolder() + QLatin1Char('/') + id + QLatin1String(CopySuffix);
}

QString recoveryInfoPath(const QString& id) {
    return recoveryFolder() + QLatin1Char('/') + id + QLatin1String(InfoSuffix);
}

// savedAt is stored as milliseconds since the epoch. An untitled copy stores an explicit null for
// originalPath.
QByteArray recoveryInfoBytes(const RecoveryCopy& copy, qint64 writerPid) {
    QJsonObject info{
        {QStringLiteral("name"), copy.name},
        {QStringLiteral("originalPath"),
         copy.originalPath ? QJsonValue(*copy.originalPath) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("savedAt"), copy.savedAt.toMSecsSinceEpoch()},
        {QStringLiteral("pid"), writerPid},
    };
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}

std::optional<RecoveryCopy> readRecoveryInfo(const QString& id, const QByteArray& bytes,
                                             qint64* writerPid) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject info = document.object();
    const QJsonValue name = info.value(QStringLiteral("name"));
    const QJsonValue original = info.value(QStringLiteral("originalPath"));
    const QJsonValue savedAt = info.value(QStringLiteral("savedAt"));
    // Bytes that are not JSON give a null document whose object() is empty, so the field checks
    // fail as well. The isObject test also rejects an array. The pid is not checked: a missing or
    // non-numeric pid reads as 0.
    if (!document.isObject() || !name.isString() || !savedAt.isDouble() ||
        !(original.isString() || original.isNull())) {
        return std::nullopt;
    }
    if (writerPid)
        *writerPid = info.value(QStringLiteral("pid")).toInteger();
    RecoveryCopy copy{id, name.toString(), std::nullopt,
                      QDateTime::fromMSecsSinceEpoch(savedAt.toInteger())};
    if (original.isString())
        copy.originalPath = original.toString();
    return copy;
}

QCoro::Task<std::vector<RecoveryCopy>> listRecoveryCopies(const host::CommandChannel& channel,
                                                          QPointer<const QObject> owner) {
    std::vector<RecoveryCopy> copies;
    const auto names = co_await host::listFiles(channel, recoveryFolder());
    // A missing folder makes the listing fail, which yields an empty list.
    if (!names || !owner)
        co_return copies;
    for (const QString& name : *names) {
        if (!name.endsWith(QLatin1String(InfoSuffix)))
            continue;
        // For example, "abc.json" loses its five suffix characters and becomes the id "abc".
        const QString id = name.chopped(qsizetype(std::char_traits<char>::length(InfoSuffix)));
        // A record with no matching .quorvia file is skipped. A copy with no record is never
        // reached, because the loop only walks records.
        if (!names->contains(id + QLatin1String(CopySuffix)))
            continue;
        const auto bytes = co_await host::readTextFile(channel, recoveryInfoPath(id));
        // Owner is checked after every await, because the channel may have gone while this
        // coroutine was suspended.
        if (!owner)
            co_return std::vector<RecoveryCopy>{};
        // An unreadable record skips only that copy.
        if (!bytes)
            continue;
        qint64 writer = 0;
        auto copy = readRecoveryInfo(id, bytes->bytes, &writer);
        // A running editor, this one included, still looks after its own copy.
        if (copy && !processIsAlive(writer))
            copies.push_back(std::move(*copy));
    }
    // Sorted by savedAt, descending, so the newest copy comes first.
    std::ranges::sort(
        copies, [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.savedAt > b.savedAt; });
    co_return copies;
}

QCoro::Task<void> removeRecoveryCopy(const host::CommandChannel& channel, QString id,
                                     QPointer<const QObject> owner) {
    // The record goes last: a copy without one is never listed, a record without a copy neither.
    co_await host::removeFile(channel, recoveryCopyPath(id));
    // Owner is checked between the two removals, since the channel may have gone during the first.
    if (owner)
        co_await host::removeFile(channel, recoveryInfoPath(id));
}

} // namespace quorvia::ui
