// SPDX-License-Identifier: MIT
#include "editor/ui/file_flows.h"

#include "base/memory_tuning.h"
#include "editor/document/document_file.h"
#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/document/recent_files.h"
#include "editor/render/image_cache.h"
#include "editor/ui/ui_store.h"
#include "host/channel/host_calls.h"
#include "host/channel/worker_pool.h"

#include <QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvia::ui {

QCoro::Task<bool> confirmDiscardChanges(EditorContext context) {
    if (!context.file.state().dirty)
        co_return true;
    const bool ok =
        co_await host::confirm(context.channel, QString::fromUtf8(DiscardChangesQuestion));
    co_return ok;
}

QCoro::Task<bool> newDocument(EditorContext context) {
    // Awaited into a variable: g++ 12 mishandles the awaiter's lifetime when co_await sits
    // inside a condition.
    const bool discard = co_await confirmDiscardChanges(context);
    if (!discard)
        co_return false;
    context.document.resetDocument();
    context.images.forgetBuffers();
    context.file.resetToUntitled();
    co_return true;
}

namespace {

QString orUnknown(const QString& message) {
    return message.isEmpty() ? QStringLiteral("Unknown error") : message;
}

void saveFailed(EditorContext context, const QString& error) {
    qWarning().noquote() << "Save failed:" << error;
    context.ui.showToast(("Could not save file: " + orUnknown(error)).toStdString(),
                         ToastVariant::Error);
}

void openFailed(EditorContext context, const QString& error) {
    qWarning().noquote() << "Open failed:" << error;
    context.ui.showToast(("Could not open file: " + orUnknown(error)).toStdString(),
                         ToastVariant::Error);
}

// A file that fails to open leaves the recent list.
void openFailed(EditorContext context, const QString& path, const QString& error) {
    removeRecentFile(context.storage, path.toStdString());
    openFailed(context, error);
}

// What a document being replaced holds on to: tens of thousands of records for a large one.
struct Replaced {
    Document document;
    std::vector<HistorySnapshot> past;
    std::vector<HistorySnapshot> future;
};

// Lets go of `replaced` on a worker thread, so freeing its records never holds up a frame.
void releaseElsewhere(Replaced replaced) {
    [[maybe_unused]] auto released =
        QtConcurrent::run(&host::workerPool(), [held = std::move(replaced)] {});
}

// Reads and loads the document at `path` into the editor: the name inside the file, or the
// reason it could not be opened. A failure leaves the open document as it was.
QCoro::Task<std::expected<std::string, QString>> loadIntoEditor(EditorContext context,
                                                                QString path) {
    auto read = co_await host::readTextFile(context.channel, path);
    if (!read)
        co_return std::unexpected(read.error());
    // The text moves into the work and is freed there.
    auto loading = QtConcurrent::run(&host::workerPool(), [bytes = std::move(read->bytes)] {
        return loadDocumentText(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    co_await loading;
    auto loaded = loading.takeResult();
    if (!loaded)
        co_return std::unexpected(QString::fromStdString(loaded.error()));
    std::string name = loaded->name;
    const DocumentState& before = context.document.state();
    Replaced replaced{before.document, before.past, before.future};
    context.document.loadDocument(std::move(loaded->nodes), loaded->camera,
                                  std::move(loaded->assets));
    releaseElsewhere(std::move(replaced));
    context.images.forgetBuffers();
    co_return name;
}

} // namespace

QByteArray documentBytes(const Document& document, const std::string& name) {
    const DocumentText text = writeDocumentText(document, name);
    QByteArray bytes(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    adviseHugePages(bytes.data(), text.size());
    text.copyTo(bytes.data());
    return bytes;
}

QCoro::Task<bool> saveToPath(EditorContext context, QString path, QString name,
                             SaveOptions options) {
    // Records are immutable, so this copy is the document as it is now, taken in constant time.
    // It goes with the work, so that the last hold on records dropped meanwhile is let go there.
    Document captured = context.document.state().document;
    const auto revision = context.file.state().revision;
    auto serializing = QtConcurrent::run(
        &host::workerPool(), [document = std::move(captured), text = name.toStdString()] {
            return documentBytes(document, text);
        });
    co_await serializing;
    // Taken out of the future, so that the write service holds the only reference and frees the
    // bytes on its worker once they are on disk.
    QByteArray bytes = serializing.takeResult();
    const auto written = co_await host::writeTextFile(context.channel, path, std::move(bytes));
    if (!written) {
        saveFailed(context, written.error());
        co_return false;
    }
    addRecentFile(context.storage, path.toStdString());
    // Clean only if the document written is still the one open, unchanged; the file is on disk
    // either way, so the save is reported.
    context.file.markSavedAt(path.toStdString(), name.toStdString(), revision);
    if (!options.silent)
        context.ui.showToast("Saved");
    co_return true;
}

QCoro::Task<bool> saveDocument(EditorContext context, SaveOptions options) {
    const auto& file = context.file.state();
    if (!file.filePath) {
        const bool saved = co_await saveDocumentAs(context);
        co_return saved;
    }
    const QString path = QString::fromStdString(*file.filePath);
    const QString name = QString::fromStdString(file.fileName);
    const bool saved = co_await saveToPath(context, path, name, options);
    co_return saved;
}

QCoro::Task<bool> saveDocumentAs(EditorContext context) {
    const auto& file = context.file.state();
    const QString defaultPath = file.filePath ? QString::fromStdString(*file.filePath)
                                              : QString::fromStdString(file.fileName) +
                                                    QString::fromUtf8(DocumentExtension.data());
    // Arguments are named values: g++ 12 destroys brace-built temporaries in a co_await twice.
    const std::vector<host::FileFilter> filters{host::documentFilter()};
    const auto chosen = co_await host::saveDialog(context.channel, defaultPath, filters);
    // A dialog that failed to show is not a cancel: the user asked to save and must hear why not.
    if (!chosen) {
        saveFailed(context, chosen.error());
        co_return false;
    }
    if (!chosen->has_value())
        co_return false;
    const std::string path = ensureExtension(chosen->value().toStdString());
    std::string name = displayNameOfPath(path);
    if (name.empty())
        name = context.file.state().fileName;
    const SaveOptions shown;
    const bool saved = co_await saveToPath(context, QString::fromStdString(path),
                                           QString::fromStdString(name), shown);
    co_return saved;
}

QCoro::Task<bool> openDocument(EditorContext context, std::optional<QString> path) {
    const bool discard = co_await confirmDiscardChanges(context);
    if (!discard)
        co_return false;
    if (!path) {
        const std::vector<host::FileFilter> filters{host::documentFilter()};
        const auto picked = co_await host::openDialog(context.channel, filters);
        if (!picked) {
            openFailed(context, picked.error());
            co_return false;
        }
        if (!picked->has_value())
            co_return false;
        path = picked->value();
    }
    const QString chosen = *path;
    auto loaded = co_await loadIntoEditor(context, chosen);
    if (!loaded) {
        openFailed(context, chosen, loaded.error());
        co_return false;
    }
    std::string name = std::move(*loaded);
    if (name.empty())
        name = displayNameOfPath(chosen.toStdString());
    addRecentFile(context.storage, chosen.toStdString());
    context.file.markSaved(chosen.toStdString(), std::move(name));
    co_return true;
}

QCoro::Task<bool> openRecoveredDocument(EditorContext context, RecoveryCopy copy) {
    const bool discard = co_await confirmDiscardChanges(context);
    if (!discard)
        co_return false;
    auto loaded = co_await loadIntoEditor(context, recoveryCopyPath(copy.id));
    if (!loaded) {
        openFailed(context, loaded.error());
        co_return false;
    }
    if (copy.originalPath) {
        context.file.markSaved(copy.originalPath->toStdString(), copy.name.toStdString());
    } else {
        context.file.resetToUntitled();
        context.file.setFileName(copy.name.toStdString());
    }
    // What was recovered was never saved: it stays unsaved until the user saves it.
    context.file.markDirty();
    co_return true;
}

} // namespace quorvia::ui
