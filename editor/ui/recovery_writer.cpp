// SPDX-License-Identifier: MIT
#include "editor/ui/recovery_writer.h"

#include "editor/document/document_store.h"
#include "editor/document/file_store.h"
#include "editor/ui/file_flows.h"
#include "editor/ui/store_connection.h"
#include "editor/ui/ui_store.h"
#include "host/channel/command_channel.h"
#include "host/channel/host_calls.h"
#include "host/channel/worker_pool.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvia::ui {
namespace {

// Stops once `owner` is gone: the channel may have gone with it.
QCoro::Task<std::expected<void, QString>> writeFiles(const host::CommandChannel& channel,
                                                     QString id, QByteArray copy, QByteArray info,
                                                     QPointer<const QObject> owner) {
    // The folder is made recursively, so missing parent folders are created too. The result of
    // this call is not checked here.
    const QJsonObject folder{{QStringLiteral("path"), recoveryFolder()},
                             {QStringLiteral("recursive"), true}};
    co_await channel.invoke(QString::fromLatin1(host::command::MakeDirectory), folder);
    // An empty error is returned when the owner is gone, since no one is left to report to.
    if (!owner)
        co_return std::unexpected(QString());
    // The copy is written before its record. A record therefore appears only beside a finished
    // copy, and listRecoveryCopies skips records that have no copy.
    auto written = co_await host::writeTextFile(channel, recoveryCopyPath(id), std::move(copy));
    if (!written || !owner)
        co_return written;
    auto recorded = co_await host::writeTextFile(channel, recoveryInfoPath(id), std::move(info));
    co_return recorded;
}

} // namespace

// The id joins this process's id and the start time in milliseconds, so editors running at the
// same time get different ids.
RecoveryWriter::RecoveryWriter(EditorContext context, QObject* parent)
    : QObject(parent), context_(context), id_(QStringLiteral("%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QDateTime::currentMSecsSinceEpoch())) {
    // The timer is single-shot, and refresh does not restart it while it runs. Edits made during
    // the interval therefore do not push the write back.
    timer_.setSingleShot(true);
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { writeCopy(); });
    // Any change in the file or UI store rechecks whether a copy is wanted.
    watchStore(context_.file, this, [this] { refresh(); });
    watchStore(context_.ui, this, [this] { refresh(); });
}

bool RecoveryWriter::wanted() const {
    return context_.ui.state().screen == Screen::Editor && context_.file.state().dirty;
}

RecoveryCopy RecoveryWriter::describe() const {
    const FileState& file = context_.file.state();
    // savedAt is the moment describe is called, not the time of the last edit.
    RecoveryCopy copy{id_, QString::fromStdString(file.fileName), std::nullopt,
                      QDateTime::currentDateTime()};
    if (file.filePath)
        copy.originalPath = QString::fromStdString(*file.filePath);
    return copy;
}

void RecoveryWriter::refresh() {
    // When leaving the editor or clean, the written revision is forgotten, so the next dirty state
    // writes afresh. The copy is removed only if one was written and no write is running. A
    // running write calls refresh when it ends, and the removal happens then.
    if (!wanted()) {
        timer_.stop();
        writtenRevision_.reset();
        if (written_ && !writing_) {
            written_ = false;
            removeRecoveryCopy(context_.channel, id_, this);
        }
        return;
    }
    // The timer starts only when the copy is behind the current revision, the timer is not already
    // counting and no write is in progress.
    if (writtenRevision_ != context_.file.state().revision && !timer_.isActive() && !writing_)
        timer_.start();
}

QCoro::Task<void> RecoveryWriter::writeCopy() {
    // The timeout can fire after the state has changed, so the conditions are checked again here.
    if (!wanted() || writing_ || writtenRevision_ == context_.file.state().revision)
        co_return;
    timer_.stop();
    // The QPointer tells, after the awaits, whether this writer was destroyed meanwhile.
    QPointer self(this);
    writing_ = true;
    // The revision is taken before any await. An edit made during the write then leaves
    // writtenRevision_ behind, and the final refresh schedules another write.
    const auto revision = context_.file.state().revision;
    const RecoveryCopy copy = describe();
    // Records are immutable: this is the document as it is now, taken in constant time, and
    // serialising it on a worker leaves the interface free.
    auto serializing =
        QtConcurrent::run(&host::workerPool(), [document = context_.document.state().document,
                                                name = copy.name.toStdString()] {
            return documentBytes(document, name);
        });
    co_await serializing;
    QByteArray bytes = serializing.takeResult();
    const host::CommandChannel& channel = context_.channel;
    const auto written =
        co_await writeFiles(channel, id_, std::move(bytes),
                            recoveryInfoBytes(copy, QCoreApplication::applicationPid()), this);
    // If the writer is gone, no member may be touched.
    if (!self)
        co_return;
    writing_ = false;
    // written_ is set even after a failed write, so leaving the editor still tries to remove
    // whatever reached the disk.
    written_ = true;
    // On failure the revision stays stale, so the refresh below restarts the timer and the write
    // is tried again.
    if (written)
        writtenRevision_ = revision;
    // Whatever changed meanwhile: a later edit, or a save that made the copy unnecessary.
    refresh();
}

// This runs synchronously: it serialises on this thread and blocks until both files are written,
// since the editor has no later moment.
void RecoveryWriter::writeCopyBeforeClosing() {
    timer_.stop();
    if (!wanted() || writtenRevision_ == context_.file.state().revision)
        return;
    const RecoveryCopy copy = describe();
    QCoro::waitFor(
        writeFiles(context_.channel, id_,
                   documentBytes(context_.document.state().document, copy.name.toStdString()),
                   recoveryInfoBytes(copy, QCoreApplication::applicationPid()), this));
    written_ = true;
    writtenRevision_ = context_.file.state().revision;
}

// The recovered document is already on disk as this copy. Marking the current revision as written
// keeps it from being rewritten until the next edit.
void RecoveryWriter::adopt(const RecoveryCopy& copy) {
    id_ = copy.id;
    written_ = true;
    writtenRevision_ = context_.file.state().revision;
    timer_.stop();
    // The record now names this editor, so no other one offers the copy while it is open here.
    RecoveryCopy current = copy;
    current.savedAt = copy.savedAt;
    // The record is rewritten with this process's id. This call's task is not awaited here.
    host::writeTextFile(context_.channel, recoveryInfoPath(id_),
                        recoveryInfoBytes(current, QCoreApplication::applicationPid()));
}

} // namespace quorvia::ui
