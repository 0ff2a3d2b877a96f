// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/cli.h"
#include "host/channel/command_channel.h"
#include "tests/host/canvas/scene_json.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

// Holds the exit status of runCli and everything it printed to its output and error streams.
struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome runCall(QStringList arguments) {
    // runCli needs a channel. This one gets an empty second argument and has nothing registered on
    // it.
    const CommandChannel unused(QStringLiteral("cli"), {});
    Outcome outcome{};
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    arguments.prepend(QStringLiteral("call"));
    outcome.status = runCli(arguments, unused, out, err);
    return outcome;
}

const QString Payload = QString::fromStdString(test::payloadWithNode(test::RectangleNode));

// The same hit test answers null before canvas_sync and "r" after it, so state from one command
// carries on to the next. Each answer takes one line.
TEST(CliCall, RunsEachCommandInOrderInOneProcess) {
    const Outcome o = runCall({"canvas_hit_test", R"({"x":5,"y":5})", "canvas_sync",
                               R"({"payload":)" + Payload + "}", "canvas_hit_test",
                               R"({"x":5,"y":5})", "greet", R"({"name":"Ada"})", "app_info"});
    EXPECT_EQ(o.status, 0) << o.out.toStdString();
    EXPECT_EQ(o.out, "null\n"
                     "null\n"
                     "\"r\"\n"
                     "\"Hello, Ada! Quorvia GPU canvas is ready.\"\n"
                     R"({"name":"Quorvia","phase":"1","renderer":"quorvia-gpu-tiles",)"
                     R"("version":"1.0.0"})"
                     "\n");
}

// greet followed straight by another command name runs with no arguments and fails for lacking
// name. Every error is printed in order, later commands still run and the status is 1 at the end.
// The empty last entry makes join end the text with a newline.
TEST(CliCall, PrintsEachErrorGoesOnAndFailsAtTheEnd) {
    const Outcome o = runCall({"greet", "fs_remove", "{\"path\":\"/\"}", "window_title",
                               "canvas_sync", "{\"payload\":{}}", "greet", "{oops", "app_info",
                               "[1]", "canvas_hit_test", R"({"x":0,"y":0})"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out.toStdString(),
              (QStringList{
                   "error: command greet missing required key name",
                   "error: command fs_remove not allowed for window \"main\"",
                   "error: command window_title not found",
                   "error: invalid args `payload` for command `canvas_sync`: missing field `nodes`",
                   "error: arguments are not JSON: unterminated object",
                   "error: arguments must be a JSON object",
                   "null",
                   "",
               })
                  .join('\n')
                  .toStdString());
}

// An argument made of "@" and a path is read from that file, and the sync it loads makes the later
// hit test answer "r". A missing file prints an error and sets the status to 1.
TEST(CliCall, ReadsArgumentsFromAFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath("sync.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((R"({"payload":)" + Payload + "}").toUtf8());
    file.close();

    const Outcome o = runCall({"canvas_sync", "@" + path, "canvas_hit_test", R"({"x":1,"y":1})",
                               "canvas_sync", "@" + folder.filePath("missing.json")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "null\n\"r\"\nerror: cannot read " + folder.filePath("missing.json") + "\n");
}

// Arguments with no command before them are a usage error: status 2, nothing on the output and the
// message on the error stream.
TEST(CliCall, RefusesArgumentsWithoutACommand) {
    for (const QStringList& arguments : {QStringList{}, QStringList{"{}"}, QStringList{"@x"}}) {
        const Outcome o = runCall(arguments);
        EXPECT_EQ(o.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_TRUE(o.err.startsWith("error: ")) << o.err.toStdString();
    }
}

// Runs the built program. canvas_renderer_info answers with tileSize, which app_info in the first
// test does not include.
TEST(CliCallProgram, AnswersAsItsOwnProcess) {
    QProcess cli;
    cli.start(QStringLiteral(QUORVIA_CLI_PATH),
              {"call", "canvas_renderer_info", "greet", R"({"name":"shell"})"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(cli.readAllStandardOutput(),
              R"({"name":"Quorvia","phase":"1","renderer":"quorvia-gpu-tiles","tileSize":256,)"
              R"("version":"1.0.0"})"
              "\n\"Hello, shell! Quorvia GPU canvas is ready.\"\n");
}

} // namespace
} // namespace quorvia::host
