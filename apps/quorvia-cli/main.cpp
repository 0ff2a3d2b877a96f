// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/cli.h"
#include "base/memory_tuning.h"
#include "host/channel/command_channel.h"
#include "host/files/file_service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    quorvia::keepFreedMemoryForReuse();
    // Only drawing needs fonts and a painter, and even then never a window or a display; the
    // other commands start without the GUI layer and stay quiet about a missing display.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && (std::strcmp(argv[1], "render") == 0 || std::strcmp(argv[1], "export") == 0)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    quorvia::host::CommandChannel channel(
        QStringLiteral("cli"),
        {quorvia::host::command::ReadTextFile, quorvia::host::command::WriteTextFile});
    quorvia::host::registerFileCommands(channel);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return quorvia::host::runCli(arguments, channel, out, err);
}
