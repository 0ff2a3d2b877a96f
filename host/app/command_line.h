// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `quorvia` was asked to do by its arguments. A desktop opens a document with
// `quorvia FILE`; anything it does not know, such as an option a launcher adds, is ignored so
// the application still starts.
namespace quorvia::host {

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    // The document to open at start, as given (relative to the working folder or absolute).
    std::optional<QString> file;

    bool operator==(const CommandLine&) const = default;
};

// `arguments` without the program name. The first of --help/-h and --version/-v wins; the first
// argument that is not an option (or any after "--") is the file.
CommandLine parseCommandLine(const QStringList& arguments);

// The answers to --help and --version, each ending in a newline.
QString commandLineHelp();
QString commandLineVersion();

} // namespace quorvia::host
