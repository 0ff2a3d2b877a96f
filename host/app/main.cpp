// SPDX-License-Identifier: MIT
#include "editor/ui/editor_root.h"
#include "host/app/command_channel.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The channel is constructed before the editor that is given it, so it outlives the editor:
    // locals are destroyed in reverse order when main returns.
    quorvia::host::CommandChannel channel(QStringLiteral("main"),
                                          quorvia::host::mainWindowGrants());
    quorvia::ui::EditorRoot editor(channel);
    editor.resize(1440, 900);
    editor.show();
    return app.exec();
}
