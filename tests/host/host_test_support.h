// SPDX-License-Identifier: MIT
// Calling host commands from tests, and printing Qt values in GoogleTest messages.
#pragma once

#include "host/channel/command_channel.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << "bytes(" << bytes.size() << ") \"" << bytes.toPercentEncoding(" /.:").toStdString()
         << '"';
}
inline void PrintTo(const QJsonObject& object, std::ostream* out) {
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonValue& value, std::ostream* out) {
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace quorvia::test {

// Invokes a command and waits for its answer, turning the event loop meanwhile.
inline host::CommandResult call(const host::CommandChannel& channel, const QString& command,
                                QJsonObject args = {}, QByteArray body = {}) {
    return QCoro::waitFor(channel.invoke(command, std::move(args), std::move(body)));
}
inline host::CommandResult call(const host::CommandChannel& channel, const char* command,
                                QJsonObject args = {}, QByteArray body = {}) {
    return call(channel, QString::fromLatin1(command), std::move(args), std::move(body));
}

// The error string of a failed call, or a description of the answer when it did not fail, so
// that a comparison with an expected error prints something useful either way.
inline QString errorOf(const host::CommandResult& result) {
    if (!result)
        return result.error();
    return QStringLiteral("<no error; answered %1>")
        .arg(QString::fromUtf8(
            QJsonDocument(QJsonArray{result->value}).toJson(QJsonDocument::Compact)));
}

// The answer of a successful call; Undefined when it failed.
inline QJsonValue valueOf(const host::CommandResult& result) {
    return result ? result->value : QJsonValue(QJsonValue::Undefined);
}

// A channel on which every command listed is granted.
inline QSet<QString> grantsFor(std::initializer_list<const char*> commands) {
    QSet<QString> grants;
    for (const char* command : commands)
        grants.insert(QString::fromLatin1(command));
    return grants;
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Every entry under `root` (hidden ones too) with its contents, so a test can show that a call
// changed nothing on disk.
inline QStringList snapshotTree(const QString& root) {
    QStringList entries;
    const QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (info.isDir() && !info.isSymLink()) {
            entries.append(info.fileName() + QLatin1Char('/'));
            for (const QString& inner : snapshotTree(info.filePath())) {
                entries.append(info.fileName() + QLatin1Char('/') + inner);
            }
        } else {
            entries.append(info.fileName() + QLatin1Char('=') +
                           QString::fromLatin1(readBytes(info.filePath()).toHex()));
        }
    }
    return entries;
}

} // namespace quorvia::test
