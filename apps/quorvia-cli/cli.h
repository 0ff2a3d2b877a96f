// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QTextStream;

namespace quorvia::host {

class CommandChannel;

// quorvia-cli: checks, re-saves, renders and exports .quorvia documents from scripts, reading and
// writing them exactly as the editor's Open, Save and Export do, and calls host commands as the
// window "main" may. `arguments` excludes the program name. Answers the exit status: 0 success, 1 a
// file or call that failed, 2 a usage error.
int runCli(const QStringList& arguments, const CommandChannel& channel, QTextStream& out,
           QTextStream& err);

} // namespace quorvia::host
