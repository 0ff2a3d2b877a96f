// SPDX-License-Identifier: MIT
#include "editor/document/document.h"
#include "editor/document/document_file.h"
#include "host/app/command_channel.h"
#include "host/cli/cli.h"
#include "host/files/file_service.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // Every path the tests build lies in this folder, so if it could not be created the test
        // stops before any file is written.
        ASSERT_TRUE(folder.isValid());
        registerFileCommands(channel);
    }

    // Both captured strings are cleared first, so afterwards output and errors hold only what this
    // one call printed. The return value is the exit status that runCli reports.
    int run(const QStringList& arguments) {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return runCli(arguments, channel, out, err);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Answers an empty array when the file cannot be opened, which lets a test check a missing
    // output without a separate existence check.
    QByteArray read(const char* name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    // The channel is labelled "cli" but carries the main window's grants, which include the file
    // commands registered on it in SetUp.
    CommandChannel channel{QStringLiteral("cli"), mainWindowGrants()};
    QString output;
    QString errors;
};

// Each case checks both the exit status (0 when the file loads, 1 when it does not) and the exact
// single line printed to output. The default document gives 2 nodes and 1 page.
TEST_F(Cli, CheckReportsNodesAndPagesOrTheOpenMessage) {
    write("good.quorvia", QByteArray::fromStdString(serializeDocument(defaultDocument(), "Good")));
    write("bad.quorvia", "{oops");
    // This is valid JSON whose version field is refused, so it gets past the JSON parse and fails
    // at the version check.
    write("old.quorvia", R"({"version": 9, "nodes": {"a": {}}, "camera": {}})");
    const struct {
        const char* file;
        int status;
        QString line;
    } cases[] = {
        {"good.quorvia", 0, QStringLiteral("ok: 2 nodes, 1 pages\n")},
        {"bad.quorvia", 1, QStringLiteral("error: Invalid .quorvia file (not valid JSON)\n")},
        {"old.quorvia", 1, QStringLiteral("error: Unsupported .quorvia version\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({QStringLiteral("check"), path(c.file)}), c.status) << c.file;
        EXPECT_EQ(output, c.line) << c.file;
    }
    // The message for a missing file goes on to give a system reason, so only its prefix with the
    // full path is compared.
    EXPECT_EQ(run({QStringLiteral("check"), path("missing.quorvia")}), 1);
    EXPECT_TRUE(output.startsWith("error: failed to open file at path: " + path("missing.quorvia")))
        << output.toStdString();
}

// Resave must write exactly the bytes that serializeDocument produces for the same document and
// name.
TEST_F(Cli, ResaveWritesWhatSaveWritesAndKeepsTheName) {
    Document document = defaultDocument();
    write("in.quorvia", QByteArray::fromStdString(serializeDocument(document, "Kept name")));
    ASSERT_EQ(run({QStringLiteral("resave"), path("in.quorvia"), path("out.quorvia")}), 0)
        << output.toStdString();
    EXPECT_EQ(read("out.quorvia").toStdString(), serializeDocument(document, "Kept name"));

    // A file without a name is named after the input file.
    write("Nameless.quorvia", R"({"version": 1, "nodes": {"p": {"id": "p", "type": "page"}}, "camera": {"x": 1}})");
    ASSERT_EQ(run({QStringLiteral("resave"), path("Nameless.quorvia"), path("out.quorvia")}), 0);
    EXPECT_NE(read("out.quorvia").indexOf("\"name\": \"Nameless\""), -1);

    // An input that cannot be parsed fails with status 1 before anything is written. So
    // out.quorvia still holds the output of the nameless run above.
    write("bad.quorvia", "[");
    EXPECT_EQ(run({QStringLiteral("resave"), path("bad.quorvia"), path("out.quorvia")}), 1);
    EXPECT_EQ(output, "error: Invalid .quorvia file (not valid JSON)\n");
    EXPECT_NE(read("out.quorvia").indexOf("Nameless"), -1); // the earlier output is untouched
}

// Exit status 2 marks a usage error. The cases are no arguments, a command without its file, an
// unknown command, and resave with only one path. The usage text goes to errors, not to output.
TEST_F(Cli, HelpAndUsage) {
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(output.contains("quorvia-cli check FILE"));
    EXPECT_TRUE(output.contains("quorvia-cli resave IN OUT"));
    for (const QStringList& wrong : {QStringList{}, QStringList{"check"}, QStringList{"frobnicate", "x"},
                                     QStringList{"resave", "a"}}) {
        EXPECT_EQ(run(wrong), 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(errors.startsWith("Usage:"));
    }
}

// Runs the built program from the path the build supplies, to check that the status and the usage
// text reach a real process. The wait is bounded at 30000 ms so a hang cannot stall the suite.
TEST(CliProgram, RunsAsItsOwnProcess) {
    QProcess cli;
    cli.start(QStringLiteral(QUORVIA_CLI_PATH), {QStringLiteral("--nonsense")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_TRUE(cli.readAllStandardError().startsWith("Usage:"));
}

} // namespace
} // namespace quorvia::host
