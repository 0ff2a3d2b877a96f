// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QTextStream;

namespace quorvia::host {

// `quorvia-cli call COMMAND [ARGS] [COMMAND [ARGS]]…`: invokes host commands by name, in order
// and in one process, through a channel with the grants of the window "main" and the services a
// process without widgets has (files, the canvas service). ARGS is a JSON object, given inline
// (starting with "{") or as @FILE; none means {}. Prints one line per call: the JSON answer, or
// "error: " and the error string. Answers 0, 1 when any call failed, 2 for a usage error.
int runCall(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace quorvia::host
