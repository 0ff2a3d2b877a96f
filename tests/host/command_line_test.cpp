// SPDX-License-Identifier: MIT
#include "host/app/command_line.h"

#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using Action = CommandLine::Action;

// Each case maps an argument list to the expected action and optional file. Only the first
// positional argument is kept. Unknown options are ignored, and an empty string counts as no file.
// After "--" even a dash-led word is the file. --version after a file gives Version with the file
// still recorded.
TEST(CommandLineTest, ReadsTheFileAndTheTwoAnsweringOptions) {
    struct Case {
        QStringList arguments;
        CommandLine expected;
    };
    const QString file = QStringLiteral("/home/ada/Poster.quorvia");
    const Case cases[] = {
        {{}, {Action::Run, std::nullopt}},
        {{file}, {Action::Run, file}},
        {{QStringLiteral("design.quorvia")}, {Action::Run, QStringLiteral("design.quorvia")}},
        {{file, QStringLiteral("/b.quorvia")}, {Action::Run, file}},
        // Options a launcher or toolkit may add do not stop the application starting.
        {{QStringLiteral("--no-such-option"), file}, {Action::Run, file}},
        {{QStringLiteral("--"), QStringLiteral("-odd.quorvia")},
         {Action::Run, QStringLiteral("-odd.quorvia")}},
        {{QString()}, {Action::Run, std::nullopt}},
        {{QStringLiteral("--help")}, {Action::Help, std::nullopt}},
        {{QStringLiteral("-h")}, {Action::Help, std::nullopt}},
        {{QStringLiteral("--version")}, {Action::Version, std::nullopt}},
        {{QStringLiteral("-v")}, {Action::Version, std::nullopt}},
        {{file, QStringLiteral("--version")}, {Action::Version, file}},
        {{QStringLiteral("--"), QStringLiteral("--help")}, {Action::Run, QStringLiteral("--help")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(parseCommandLine(c.arguments), c.expected);
    }
}

// The help text starts with the usage line and mentions --version. The version answer is a single
// line that ends in a newline.
TEST(CommandLineTest, AnswersNameTheProgramAndItsVersion) {
    EXPECT_TRUE(commandLineHelp().startsWith(QStringLiteral("Usage: quorvia [FILE]\n")));
    EXPECT_TRUE(commandLineHelp().contains(QStringLiteral("--version")));
    EXPECT_EQ(commandLineVersion(), QStringLiteral("Quorvia 1.0.0\n"));
}

} // namespace
} // namespace quorvia::host
