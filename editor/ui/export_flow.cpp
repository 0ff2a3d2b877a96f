// SPDX-License-Identifier: MIT
#include "editor/ui/export_flow.h"

#include "editor/document/document_store.h"
#include "editor/document/recent_files.h"
#include "editor/geometry/svg_export.h"
#include "editor/ui/ui_store.h"
#include "host/channel/host_calls.h"
#include "host/channel/worker_pool.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace quorvia::ui {
namespace {

// A busy indicator that shows only once the work has run for a while, and goes with this object.
class DelayedProgress {
public:
    explicit DelayedProgress(QPointer<QWidget> window) : window_(std::move(window)) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { show(); });
        timer_.start(ExportProgressDelayMs);
    }
    ~DelayedProgress() {
        if (dialog_)
            dialog_->deleteLater();
    }
    DelayedProgress(const DelayedProgress&) = delete;
    DelayedProgress& operator=(const DelayedProgress&) = delete;

private:
    void show() {
        // Not modal: the document may be edited meanwhile, the export has its own copy.
        dialog_ = new QProgressDialog(QStringLiteral("Exporting…"), QString(), 0, 0, window_);
        dialog_->setObjectName(QStringLiteral("exportProgress"));
        dialog_->setWindowTitle(QStringLiteral("Export"));
        dialog_->setCancelButton(nullptr);
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }

    QPointer<QWidget> window_;
    QTimer timer_;
    QPointer<QProgressDialog> dialog_;
};

void exportFailed(EditorContext context, const QString& why) {
    qWarning().noquote() << "Export failed:" << why;
    context.ui.showToast(std::string(kNothingToExport), ToastVariant::Error);
}

std::vector<host::FileFilter> exportFilters(const ExportFormat& format) {
    const QString extension = QString::fromUtf8(format.extension);
    return {{extension == QLatin1String("svg") ? QStringLiteral("SVG Image")
                                               : QStringLiteral("PNG Image"),
             {extension}}};
}

// The chosen path with the format's extension, added when the user typed another or none.
QString withExtension(const QString& path, const ExportFormat& format) {
    const QString extension = QString::fromUtf8(format.extension);
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + extension;
}

} // namespace

QString exportFolder(const KeyValueStorage& storage) {
    // A folder that has gone since would leave the dialog wherever the platform falls back to.
    if (const auto stored = storage.get(ExportFolderKey);
        stored && !stored->empty() && QFileInfo(QString::fromStdString(*stored)).isDir())
        return QString::fromStdString(*stored);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QCoro::Task<bool> exportDocument(EditorContext context, ExportKind kind, QPointer<QWidget> window) {
    const ExportFormat& format = exportFormat(kind);
    // Records are immutable: the list is the document as it is now, whatever happens meanwhile.
    std::vector<NodePtr> nodes = context.document.exportSelectedNodes();
    ImageCache* images = &context.images;
    std::expected<QByteArray, std::string> bytes;
    {
        const DelayedProgress progress(window);
        auto exporting =
            QtConcurrent::run(&host::workerPool(), [kind, images, nodes = std::move(nodes)] {
                return exportBytes(kind, nodes, images);
            });
        co_await exporting;
        bytes = exporting.takeResult();
    }
    if (!bytes) {
        exportFailed(context, QString::fromStdString(bytes.error()));
        co_return false;
    }
    const QString suggested =
        QDir(exportFolder(context.storage)).filePath(QString::fromUtf8(format.fileName));
    // Arguments are named values: g++ 12 destroys brace-built temporaries in a co_await twice.
    const std::vector<host::FileFilter> filters = exportFilters(format);
    const auto chosen = co_await host::saveDialog(context.channel, suggested, filters);
    if (!chosen) {
        exportFailed(context, chosen.error());
        co_return false;
    }
    if (!chosen->has_value())
        co_return false;
    const QString path = withExtension(chosen->value(), format);
    context.storage.set(ExportFolderKey, QFileInfo(path).absolutePath().toStdString());
    const auto written = co_await host::writeTextFile(context.channel, path, std::move(*bytes));
    if (!written) {
        exportFailed(context, written.error());
        co_return false;
    }
    co_return true;
}

} // namespace quorvia::ui
