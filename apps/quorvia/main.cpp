// SPDX-License-Identifier: MIT
#include "base/memory_tuning.h"
#include "editor/ui/editor_root.h"
#include "host/app/host.h"
#include "host/app/identity.h"
#include "host/app/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    quorvia::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    quorvia::host::identity::applyIdentity(app);

    quorvia::host::Host host;
    // The window owns the editor from here on and deletes it before the channel goes away.
    host.window().setEditor(new quorvia::ui::EditorRoot(host.channel()));
    host.window().show();
    return app.exec();
}
