// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>
#include <expected>
#include <optional>

// Reading a command's named arguments. Every host command refuses a bad argument with one of two
// error forms, so a caller can tell a missing key from a malformed one:
//   "command <name> missing required key <key>"
//   "invalid args `<key>` for command `<name>`: <problem>"
namespace quorvia::host::args {

template <typename T> using Parsed = std::expected<T, QString>;

QString missingKey(const QString& command, const QString& key);
QString invalid(const QString& command, const QString& key, const QString& problem);

// Any JSON value as compact text (QJsonDocument alone takes only objects and arrays).
QByteArray compactJson(const QJsonValue& value);

// "a string", "null", "an array" … for error messages.
QString describe(const QJsonValue& value);

// A required string; an empty one is refused unless allowEmpty.
Parsed<QString> requiredString(const QJsonObject& args, const QString& command, const QString& key,
                               bool allowEmpty = false);
// A required number (any JSON number).
Parsed<double> requiredNumber(const QJsonObject& args, const QString& command, const QString& key);
// Absent or null give std::nullopt; any other non-string is refused.
Parsed<std::optional<QString>> optionalString(const QJsonObject& args, const QString& command,
                                              const QString& key);
Parsed<std::optional<bool>> optionalBool(const QJsonObject& args, const QString& command,
                                         const QString& key);
Parsed<std::optional<QJsonObject>> optionalObject(const QJsonObject& args, const QString& command,
                                                  const QString& key);

} // namespace quorvia::host::args
