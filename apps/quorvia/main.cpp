// SPDX-License-Identifier: MIT
#include "base/memory_tuning.h"
#include "editor/ui/editor_root.h"
#include "host/app/command_line.h"
#include "host/app/host.h"
#include "host/app/identity.h"
#include "host/app/main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before any window system is touched.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const quorvia::host::CommandLine commandLine = quorvia::host::parseCommandLine(arguments);
    if (commandLine.action != quorvia::host::CommandLine::Action::Run) {
        const QString answer = commandLine.action == quorvia::host::CommandLine::Action::Help
                                   ? quorvia::host::commandLineHelp()
                                   : quorvia::host::commandLineVersion();
        std::fputs(answer.toLocal8Bit().constData(), stdout);
        return 0;
    }

    quorvia::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    quorvia::host::identity::applyIdentity(app);

    quorvia::host::Host host;
    auto* editor = new quorvia::ui::EditorRoot(host.channel());
    // The window owns the editor from here on and deletes it before the channel goes away.
    host.window().setEditor(editor);
    host.window().show();
    // A document given on the command line opens as Open would; a bad one leaves the home screen
    // with the open error.
    if (commandLine.file)
        editor->startOpenFile(QFileInfo(*commandLine.file).absoluteFilePath());
    return app.exec();
}
