// SPDX-License-Identifier: MIT
#include "apps/quorvia-cli/cli.h"

#include "apps/quorvia-cli/call_command.h"
#include "apps/quorvia-cli/export_command.h"
#include "apps/quorvia-cli/render_command.h"
#include "base/padded_text.h"
#include "editor/document/document_file.h"
#include "editor/model/document.h"
#include "editor/model/model.h"
#include "host/channel/command_channel.h"
#include "host/channel/host_calls.h"

#include <QCoroTask>
#include <QFile>
#include <QTextStream>

namespace quorvia::host {
namespace {

// Printed to out with status 0 when --help or -h is the only argument, and to err with status 2 by
// runCli for any argument list that no branch matches, for example check given without FILE.
constexpr auto Usage = R"(Usage:
  quorvia-cli check FILE        Read FILE as Quorvia's Open does and report what it holds.
  quorvia-cli resave IN OUT     Read IN as Open does and write it to OUT as Save does.
  quorvia-cli call COMMAND [ARGS_JSON | @FILE] [COMMAND [ARGS_JSON | @FILE]]...
                                Invoke host commands by name as the window "main" may, in
                                order in one process; print each JSON answer or "error: ..."
                                on a line of its own, and exit 1 when any call failed.
  quorvia-cli render FILE OUT.png [--page ID] [--width W] [--height H] [--scale S]
                    [--camera X,Y,ZOOM]
                                Draw a page of FILE as the canvas shows it, without selection,
                                grid or handles, into a W x H PNG (default 1440 x 900) at S
                                device pixels per pixel (default 1). The page defaults to the
                                one Open shows, the camera to the document's.
  quorvia-cli export FILE OUT.png|OUT.svg [--scale 1|2|3] [--page ID] [--node ID ...]
                                Export a page of FILE as the editor's File > Export does: the
                                whole page, or the nodes given (repeat --node) as if selected.
                                PNG or SVG by OUT's extension; --scale for PNG (default 1).
  quorvia-cli --help            Show this help.

check prints "ok: N nodes, P pages" and exits 0, or "error: MESSAGE" and exits 1, where
MESSAGE is what Open would show after "Could not open file: ".
resave keeps the document's name (the name of IN when the file has none), replaces OUT
atomically, and prints "error: MESSAGE" with exit status 1 on failure.
render and export replace OUT atomically and print "error: MESSAGE" with exit status 1 on
any failure, bad options included.
)";

// What Open reads from a path, or the message it would show.
std::expected<LoadedDocument, QString> load(const CommandChannel& channel, const QString& path) {
    // A readable file is read straight into padded huge-page memory and parsed there; the host's
    // reply would pass through two more copies. The parser refuses invalid UTF-8 as not JSON, so
    // that failure, like a file that cannot be read, goes through the host as Open does, for its
    // messages and its repair of invalid UTF-8.
    if (auto text = PaddedText::readFile(QFile::encodeName(path).toStdString())) {
        // The padded buffer is parsed in place; when that succeeds the document is answered at
        // once and the channel is never asked for the file.
        auto loaded = loadDocumentText(std::move(*text));
        if (loaded)
            return std::move(*loaded);
        // Any parse failure other than NotJsonMessage is final and answered as it is. Only the
        // not-JSON case falls through, so a file of invalid UTF-8 is read again through the host
        // and parsed from the host's bytes.
        if (loaded.error() != NotJsonMessage)
            return std::unexpected(QString::fromStdString(loaded.error()));
    }
    // Reached when the direct read failed or the text was refused as not JSON. waitFor blocks
    // until the coroutine finishes, so the read error returned here is the channel's own message.
    const auto read = QCoro::waitFor(readTextFile(channel, path));
    if (!read)
        return std::unexpected(read.error());
    // The parser gets a view over the reply's bytes; `read` lives until the end of the function,
    // so the view stays valid for the whole parse.
    auto loaded = loadDocumentText(
        std::string_view(read->bytes.constData(), static_cast<std::size_t>(read->bytes.size())));
    if (!loaded)
        return std::unexpected(QString::fromStdString(loaded.error()));
    return std::move(*loaded);
}

// Every node counts towards N, pages included. For example, four nodes of which one is a page
// print "ok: 4 nodes, 1 pages"; the word "pages" is printed whatever the count.
int check(const CommandChannel& channel, const QString& path, QTextStream& out) {
    const auto loaded = load(channel, path);
    if (!loaded) {
        out << "error: " << loaded.error() << '\n';
        return 1;
    }
    std::size_t pages = 0;
    for (const auto& [id, node] : loaded->nodes) {
        if (node->type == NodeType::Page)
            ++pages;
    }
    out << "ok: " << loaded->nodes.size() << " nodes, " << pages << " pages\n";
    return 0;
}

int resave(const CommandChannel& channel, const QString& in, const QString& outPath,
           QTextStream& out) {
    auto loaded = load(channel, in);
    if (!loaded) {
        out << "error: " << loaded.error() << '\n';
        return 1;
    }
    // A document without a stored name is saved under the display name derived from IN's path, so
    // OUT's path never decides the saved name.
    const std::string name =
        loaded->name.empty() ? displayNameOfPath(in.toStdString()) : loaded->name;
    // documentOf consumes the loaded document, so the name has to be read out of it before this
    // move.
    const Document document = documentOf(std::move(*loaded));
    // The serialized text is written through the channel's file write; a failure prints only that
    // write's message and gives status 1.
    const auto written = QCoro::waitFor(writeTextFile(
        channel, outPath, QByteArray::fromStdString(serializeDocument(document, name))));
    if (!written) {
        out << "error: " << written.error() << '\n';
        return 1;
    }
    return 0;
}

// The drawing commands: reads the options, loads their input, makes the output's bytes from it
// with `make` and writes them atomically; "error: …" and 1 on the first failure.
template <class Options, class Make>
int writeMadeFile(const CommandChannel& channel, const std::expected<Options, QString>& options,
                  QTextStream& out, const Make& make) {
    // Options are checked before anything is read, so a bad option fails without opening FILE or
    // touching OUT.
    if (!options) {
        out << "error: " << options.error() << '\n';
        return 1;
    }
    auto loaded = load(channel, options->input);
    if (!loaded) {
        out << "error: " << loaded.error() << '\n';
        return 1;
    }
    // make takes the loaded document by value, moved out here, together with the parsed options.
    const std::expected<QByteArray, QString> bytes = make(std::move(*loaded), *options);
    if (!bytes) {
        out << "error: " << bytes.error() << '\n';
        return 1;
    }
    // Reached only when make produced bytes, so a failed render or export never writes to OUT.
    const auto written = QCoro::waitFor(writeTextFile(channel, options->output, *bytes));
    if (!written) {
        out << "error: " << written.error() << '\n';
        return 1;
    }
    return 0;
}

// The lambda turns the loaded form into a Document, because renderDocumentPng takes a Document
// rather than a LoadedDocument.
int render(const CommandChannel& channel, const QStringList& arguments, QTextStream& out) {
    return writeMadeFile(channel, parseRenderOptions(arguments), out,
                         [](LoadedDocument loaded, const RenderOptions& options) {
                             return renderDocumentPng(documentOf(std::move(loaded)), options);
                         });
}

int exportFile(const CommandChannel& channel, const QStringList& arguments, QTextStream& out) {
    // exportDocument already takes a loaded document by value and the options, so it is passed to
    // writeMadeFile as it is.
    return writeMadeFile(channel, parseExportOptions(arguments), out, exportDocument);
}

} // namespace

// check and resave need an exact number of arguments. call, render and export hand everything
// after their own word to their parsers, which report their own errors.
int runCli(const QStringList& arguments, const CommandChannel& channel, QTextStream& out,
           QTextStream& err) {
    // --help counts only when it stands alone: "check --help" has two arguments and runs check on
    // a file named --help.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << Usage;
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == "check")
        return check(channel, arguments[1], out);
    if (arguments.size() == 3 && arguments[0] == "resave") {
        return resave(channel, arguments[1], arguments[2], out);
    }
    // call ignores `channel`: runCall builds its own channel with the grants of the window "main"
    // plus the canvas commands, which the narrower channel given here does not register.
    if (!arguments.isEmpty() && arguments[0] == "call")
        return runCall(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments[0] == "render")
        return render(channel, arguments.mid(1), out);
    if (!arguments.isEmpty() && arguments[0] == "export")
        return exportFile(channel, arguments.mid(1), out);
    // Every other list, including an empty one, prints the usage to err and gives status 2.
    err << Usage;
    return 2;
}

} // namespace quorvia::host
