// SPDX-License-Identifier: MIT
#include "host/app/command_line.h"

#include "host/app/identity.h"

namespace quorvia::host {

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine parsed;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // A lone "-" counts as a file argument, and after "--" every argument does.
        const bool isOption = !optionsEnded && argument.startsWith(QLatin1Char('-')) &&
                              argument != QLatin1String("-");
        if (!isOption) {
            // Only the first non-empty non-option is kept; later ones and empty strings are
            // ignored.
            if (!parsed.file && !argument.isEmpty())
                parsed.file = argument;
            continue;
        }
        // "--" itself is consumed and never taken as the file.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Returning at once means later arguments, a file included, are not looked at.
            // Whichever of help and version comes first wins.
            parsed.action = CommandLine::Action::Help;
            return parsed;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            parsed.action = CommandLine::Action::Version;
            // Unknown options fall through the chain above and are ignored.
            return parsed;
        }
    }
    return parsed;
}

QString commandLineHelp() {
    return QStringLiteral("Usage: quorvia [FILE]\n"
                          "%1\n"
                          "\n"
                          "Opens FILE (a .quorvia document) in the editor, or the home screen "
                          "without one.\n"
                          "\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n")
        .arg(QString::fromUtf8(identity::Description));
}

QString commandLineVersion() {
    // Product name, a space, the version and a newline.
    return QStringLiteral("%1 %2\n").arg(QString::fromUtf8(identity::ProductName),
                                         QString::fromUtf8(identity::Version));
}

} // namespace quorvia::host
