// SPDX-License-Identifier: MIT
#include "editor/document/memory_tuning.h"
#include "host/app/command_channel.h"
#include "host/cli/cli.h"
#include "host/files/file_service.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    quorvia::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    quorvia::host::CommandChannel channel(QStringLiteral("cli"),
                                          {quorvia::host::command::ReadTextFile,
                                           quorvia::host::command::WriteTextFile});
    quorvia::host::registerFileCommands(channel);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    return quorvia::host::runCli(arguments, channel, out, err);
}
