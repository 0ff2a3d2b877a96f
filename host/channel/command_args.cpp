// SPDX-License-Identifier: MIT
#include "host/channel/command_args.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvia::host::args {

QString missingKey(const QString& command, const QString& key) {
    return QStringLiteral("command %1 missing required key %2").arg(command, key);
}

QString invalid(const QString& command, const QString& key, const QString& problem) {
    return QStringLiteral("invalid args `%1` for command `%2`: %3").arg(key, command, problem);
}

// QJsonDocument serialises objects and arrays directly, so only scalars (strings, numbers,
// booleans, null) take the array-wrapping path below.
QByteArray compactJson(const QJsonValue& value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar is written inside a one-element array and the brackets are then cut off, so a
    // string keeps its JSON quotes and escapes: "hello" is written as ["hello"] and comes back as
    // "hello" with its quotes.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The array's text starts with '[' and ends with ']', and compact output adds no trailing
    // newline. For example, 42 gives "[42]", of size 4, and mid(1, 2) leaves "42".
    return wrapped.mid(1, wrapped.size() - 2);
}

QString describe(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        // An empty string gets its own wording so that a refusal from requiredString without
        // allowEmpty still makes sense, since the value found is a string.
        return value.toString().isEmpty() ? QStringLiteral("an empty string")
                                          : QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // Undefined is what QJsonObject::value gives for an absent key. It falls through to the
    // "nothing" wording.
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

Parsed<QString> requiredString(const QJsonObject& args, const QString& command, const QString& key,
                               bool allowEmpty) {
    const auto it = args.constFind(key);
    // Absence is checked with constFind rather than value(). A key that is present but holds null
    // is therefore reported as invalid ("found null"), not as missing.
    if (it == args.constEnd())
        return std::unexpected(missingKey(command, key));
    const QString expected =
        allowEmpty ? QStringLiteral("a string") : QStringLiteral("a non-empty string");
    // For example, {"path": ""} with allowEmpty false gives "invalid args `path` for command
    // `<name>`: expected a non-empty string, found an empty string".
    if (!it->isString() || (!allowEmpty && it->toString().isEmpty())) {
        return std::unexpected(invalid(
            command, key, QStringLiteral("expected %1, found %2").arg(expected, describe(*it))));
    }
    return it->toString();
}

Parsed<double> requiredNumber(const QJsonObject& args, const QString& command, const QString& key) {
    const auto it = args.constFind(key);
    if (it == args.constEnd())
        return std::unexpected(missingKey(command, key));
    // Qt reports every JSON number as Double, whole numbers included, so 3 and 3.5 are both
    // accepted.
    if (!it->isDouble()) {
        return std::unexpected(invalid(
            command, key, QStringLiteral("expected a number, found %1").arg(describe(*it))));
    }
    return it->toDouble();
}

Parsed<std::optional<QString>> optionalString(const QJsonObject& args, const QString& command,
                                              const QString& key) {
    const QJsonValue value = args.value(key);
    // Unlike the required readers, null here counts the same as an absent key, so a caller may
    // send null to mean "not given". The two other optional readers below follow the same rule.
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>{};
    if (!value.isString()) {
        return std::unexpected(invalid(
            command, key, QStringLiteral("expected a string, found %1").arg(describe(value))));
    }
    return std::optional<QString>{value.toString()};
}

Parsed<std::optional<bool>> optionalBool(const QJsonObject& args, const QString& command,
                                         const QString& key) {
    const QJsonValue value = args.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<bool>{};
    if (!value.isBool()) {
        return std::unexpected(invalid(
            command, key, QStringLiteral("expected a boolean, found %1").arg(describe(value))));
    }
    return std::optional<bool>{value.toBool()};
}

Parsed<std::optional<QJsonObject>> optionalObject(const QJsonObject& args, const QString& command,
                                                  const QString& key) {
    const QJsonValue value = args.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QJsonObject>{};
    if (!value.isObject()) {
        return std::unexpected(invalid(
            command, key, QStringLiteral("expected an object, found %1").arg(describe(value))));
    }
    return std::optional<QJsonObject>{value.toObject()};
}

} // namespace quorvia::host::args
