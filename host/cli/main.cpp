// SPDX-License-Identifier: MIT
#include "editor/document/memory_tuning.h"
#include "host/app/command_channel.h"
#include "host/cli/cli.h"
#include "host/files/file_service.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    quorvia::keepFreedMemoryForReuse();
    // Rendering needs fonts and a painter but never a window: no display is ever required.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quorvia::host::CommandChannel channel(
        QStringLiteral("cli"),
        {quorvia::host::command::ReadTextFile, quorvia::host::command::WriteTextFile});
    quorvia::host::registerFileCommands(channel);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    return quorvia::host::runCli(arguments, channel, out, err);
}
