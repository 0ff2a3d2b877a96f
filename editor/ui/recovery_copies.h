// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

namespace quorvia::host {
class CommandChannel;
}

namespace quorvia::ui {

// A copy of unsaved work kept in case the editor ends before it is saved: `<id>.quorvia`, a
// plain document file, with `<id>.json` beside it saying what it was (name, the file it belongs
// to, when it was written, which process keeps it). Both live in the recovery folder.
struct RecoveryCopy {
    QString id;
    QString name;
    // Nothing for a document never saved ("Untitled").
    std::optional<QString> originalPath;
    QDateTime savedAt;
};

// The per-user application data folder's "recovery" folder.
QString recoveryFolder();
QString recoveryCopyPath(const QString& id);
QString recoveryInfoPath(const QString& id);

QByteArray recoveryInfoBytes(const RecoveryCopy& copy, qint64 writerPid);
// Nothing when the bytes are not a recovery record.
std::optional<RecoveryCopy> readRecoveryInfo(const QString& id, const QByteArray& bytes,
                                             qint64* writerPid = nullptr);

// The copies left by editors that are no longer running, newest first. A missing folder or an
// unreadable record means no copies. Stops, with no copies, once `owner` is gone: the channel
// may have gone with it.
QCoro::Task<std::vector<RecoveryCopy>> listRecoveryCopies(const host::CommandChannel& channel,
                                                          QPointer<const QObject> owner);
// Removes the copy and its record; what is already gone is no failure. Stops once `owner` is
// gone.
QCoro::Task<void> removeRecoveryCopy(const host::CommandChannel& channel, QString id,
                                     QPointer<const QObject> owner);

} // namespace quorvia::ui
