// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/call_command.h"

#include "host/canvas/canvas_commands.h"
#include "host/canvas/canvas_state.h"
#include "host/channel/command_args.h"
#include "host/channel/command_channel.h"
#include "host/files/file_service.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <expected>
#include <memory>

namespace quorvia::host {
namespace {

struct Call {
    QString command;
    std::expected<QByteArray, QString> text; // the arguments as given
};

// Inline JSON, or @FILE for arguments too long for a command line (a whole canvas payload).
std::expected<QByteArray, QString> readArgs(const QString& argument) {
    if (!argument.startsWith('@'))
        return argument.toUtf8();
    QFile file(argument.mid(1));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("cannot read %1").arg(argument.mid(1)));
    return file.readAll();
}

std::expected<QJsonObject, QString> parseArgs(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(
            QStringLiteral("arguments are not JSON: %1").arg(error.errorString()));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("arguments must be a JSON object"));
    return document.object();
}

// A scene payload is handed over as the text it is: read as Qt's JSON types, a large one
// costs several times its decode.
CommandResult invoke(const CommandChannel& channel, const QString& command,
                     const QByteArray& text) {
    if (command == QLatin1String(command::CanvasSync))
        return QCoro::waitFor(channel.invoke(command, {}, text));
    auto args = parseArgs(text);
    if (!args)
        return std::unexpected(args.error());
    return QCoro::waitFor(channel.invoke(command, std::move(*args)));
}

// Command names are plain words, so anything that opens JSON or names a file is arguments.
bool isArgs(const QString& argument) {
    return argument.startsWith('{') || argument.startsWith('[') || argument.startsWith('@');
}

} // namespace

int runCall(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    std::vector<Call> calls;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (isArgs(arguments[i])) {
            err << "error: arguments " << arguments[i].left(40) << " follow no command\n";
            return 2;
        }
        Call call{arguments[i], QByteArrayLiteral("{}")};
        if (i + 1 < arguments.size() && isArgs(arguments[i + 1]))
            call.text = readArgs(arguments[++i]);
        calls.push_back(std::move(call));
    }
    if (calls.empty()) {
        err << "error: call needs a command\n";
        return 2;
    }

    CommandChannel channel(QStringLiteral("main"), mainWindowGrants());
    registerFileCommands(channel);
    registerCanvasCommands(channel, std::make_shared<CanvasState>());

    int status = 0;
    for (Call& call : calls) {
        if (!call.text) {
            out << "error: " << call.text.error() << '\n';
            status = 1;
            continue;
        }
        const CommandResult result = invoke(channel, call.command, *call.text);
        if (result) {
            out << QString::fromUtf8(args::compactJson(result->value)) << '\n';
        } else {
            out << "error: " << result.error() << '\n';
            status = 1;
        }
    }
    return status;
}

} // namespace quorvia::host
