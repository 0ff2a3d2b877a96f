// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

namespace quorvia::host {

// Splits a command's arguments into its positional ones, answered in order, and "--name value"
// options, each handed to take(name, value), which answers an error or nothing. An option
// without a value, or one `take` refuses, ends the reading with that error.
template <class Take>
std::expected<QStringList, QString> readOptions(const QStringList& arguments, Take&& take) {
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            positional << arg;
            continue;
        }
        if (i + 1 >= arguments.size())
            return std::unexpected(arg + QStringLiteral(" needs a value"));
        if (const std::optional<QString> error = take(arg, arguments[++i]))
            return std::unexpected(*error);
    }
    return positional;
}

} // namespace quorvia::host
