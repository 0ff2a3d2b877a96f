// SPDX-License-Identifier: MIT
#pragma once

#include "host/channel/host_calls.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace quorvia::host {

class CommandChannel;

struct OpenDialogOptions {
    bool multiple = false; // let the user pick several files
    std::vector<FileFilter> filters;
    bool operator==(const OpenDialogOptions&) const = default;
};

struct SaveDialogOptions {
    QString defaultPath; // a full path, or just a file name to suggest
    std::vector<FileFilter> filters;
    bool operator==(const SaveDialogOptions&) const = default;
};

struct MessageOptions {
    QString message;
    std::optional<QString> title;
    bool okCancel = false; // OK and Cancel buttons rather than OK alone
    bool operator==(const MessageOptions&) const = default;
};

// The native dialogs the editor may ask for. Each call waits for the user without blocking the
// event loop; a cancelled dialog answers std::nullopt (files) or false (messages).
class DialogService {
public:
    virtual ~DialogService() = default;
    // One existing file (options.multiple is ignored here).
    virtual QCoro::Task<std::optional<QString>> openFile(OpenDialogOptions options) = 0;
    // One or more existing files, for options.multiple.
    virtual QCoro::Task<std::optional<QStringList>> openFiles(OpenDialogOptions options) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFile(SaveDialogOptions options) = 0;
    // True only when the user chose OK.
    virtual QCoro::Task<bool> message(MessageOptions options) = 0;
};

// "Quorvia Document (*.quorvia)"; a filter without extensions matches every file.
QString nameFilter(const FileFilter& filter);

// Qt's dialogs, window-modal to the given window and shown with open(), never exec().
class QtDialogService final : public DialogService {
public:
    explicit QtDialogService(QWidget* window = nullptr) : window_(window) {}
    void setWindow(QWidget* window) { window_ = window; }

    QCoro::Task<std::optional<QString>> openFile(OpenDialogOptions options) override;
    QCoro::Task<std::optional<QStringList>> openFiles(OpenDialogOptions options) override;
    QCoro::Task<std::optional<QString>> saveFile(SaveDialogOptions options) override;
    QCoro::Task<bool> message(MessageOptions options) override;

private:
    QPointer<QWidget> window_;
};

// Registers the dialog commands, answered by `dialogs`, which must outlive the channel:
//   OpenDialog    {options?: {multiple?, filters?: [{name, extensions: [...]}]}}
//                 → the chosen path, an array of paths when multiple, or null on cancel
//   SaveDialog    {options?: {defaultPath?, filters?}} → the chosen path or null
//   MessageDialog {message, title?, okCancel?} → true for OK, false for Cancel or closing
void registerDialogCommands(CommandChannel& channel, DialogService& dialogs);

} // namespace quorvia::host
