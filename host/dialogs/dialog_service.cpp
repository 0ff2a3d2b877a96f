// SPDX-License-Identifier: MIT
#include "host/dialogs/dialog_service.h"

#include "host/channel/command_args.h"
#include "host/channel/command_channel.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace quorvia::host {
namespace {

// Dialogs are deleted on the next turn of the event loop, after Qt has finished delivering the
// signals that resumed us.
struct DeleteLater {
    // The deleter runs whenever a DialogPtr goes out of scope, including on each early co_return,
    // so every path through a dialog coroutine releases its dialog.
    void operator()(QObject* object) const { object->deleteLater(); }
};
template <typename T> using DialogPtr = std::unique_ptr<T, DeleteLater>;

// Produces one Qt name-filter string per FileFilter, keeping the given order.
QStringList nameFilters(const std::vector<FileFilter>& filters) {
    QStringList names;
    for (const FileFilter& filter : filters)
        names.append(nameFilter(filter));
    return names;
}

// Shows a file dialog and waits for it; the chosen absolute paths, or std::nullopt on cancel.
QCoro::Task<std::optional<QStringList>> runFileDialog(QPointer<QWidget> window,
                                                      QFileDialog::AcceptMode acceptMode,
                                                      QFileDialog::FileMode fileMode,
                                                      std::vector<FileFilter> filters,
                                                      QString suggestedPath) {
    // If the window has been destroyed, the QPointer yields null and the dialog is created without
    // a parent.
    DialogPtr<QFileDialog> dialog(new QFileDialog(window.data()));
    dialog->setAcceptMode(acceptMode);
    dialog->setFileMode(fileMode);
    // With no filters, the dialog keeps Qt's default file listing.
    if (!filters.empty())
        dialog->setNameFilters(nameFilters(filters));
    if (!suggestedPath.isEmpty()) {
        // A bare file name is suggested in the user's documents folder.
        QFileInfo suggested(suggestedPath);
        // For example, "Untitled.quorvia" is relative, so it becomes <Documents>/Untitled.quorvia.
        // When no documents folder is known, the home folder is used instead.
        if (suggested.isRelative()) {
            const QString documents =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            suggested.setFile(QDir(documents.isEmpty() ? QDir::homePath() : documents),
                              suggestedPath);
        }
        // An absolute suggestion such as /tmp/a.quorvia opens /tmp with a.quorvia already entered
        // as the file name.
        dialog->setDirectory(suggested.absolutePath());
        dialog->selectFile(suggested.fileName());
    }

    // open() shows the dialog and returns at once, unlike exec(). The coroutine then suspends on
    // the finished signal instead of running a nested event loop.
    dialog->open();
    // The value awaited is the int result code that finished carries.
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    QStringList chosen = dialog->selectedFiles();
    // An accepted dialog with no selection also counts as a cancel. A returned list is therefore
    // never empty, which openFile and saveFile rely on when they take first().
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen;
}

} // namespace

// Examples: {"Images", {"png", "jpg"}} gives "Images (*.png *.jpg)"; an extension of "*" stays
// "*"; and an empty extension list gives "<name> (*)".
QString nameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& extension : filter.extensions) {
        patterns.append(extension == QLatin1String("*") ? QStringLiteral("*")
                                                        : QStringLiteral("*.") + extension);
    }
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

// ExistingFile limits the choice to one file that already exists. No path is suggested for open
// dialogs.
QCoro::Task<std::optional<QString>> QtDialogService::openFile(OpenDialogOptions options) {
    auto dialog = runFileDialog(window_, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                                std::move(options.filters), QString());
    const auto chosen = co_await dialog;
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->first();
}

// nullopt on cancel is passed through unchanged, as is the list of chosen paths.
QCoro::Task<std::optional<QStringList>> QtDialogService::openFiles(OpenDialogOptions options) {
    auto dialog = runFileDialog(window_, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles,
                                std::move(options.filters), QString());
    auto chosen = co_await dialog;
    co_return chosen;
}

// AnyFile lets the user type a name that does not exist yet, as saving needs.
QCoro::Task<std::optional<QString>> QtDialogService::saveFile(SaveDialogOptions options) {
    auto dialog = runFileDialog(window_, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                                std::move(options.filters), std::move(options.defaultPath));
    const auto chosen = co_await dialog;
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->first();
}

QCoro::Task<bool> QtDialogService::message(MessageOptions options) {
    DialogPtr<QMessageBox> box(new QMessageBox(window_.data()));
    // A question icon marks the OK/Cancel form; an information icon marks the acknowledgement
    // form.
    box->setIcon(options.okCancel ? QMessageBox::Question : QMessageBox::Information);
    // Without a title, the application's name is used.
    box->setWindowTitle(options.title.value_or(QCoreApplication::applicationName()));
    box->setText(options.message);
    if (options.okCancel) {
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Closing the box or pressing Escape means Cancel, and so does a reflexive Enter: the
        // questions asked here guard against losing work.
        box->setEscapeButton(QMessageBox::Cancel);
        // Making Cancel the default means pressing Enter without choosing does not confirm.
        box->setDefaultButton(QMessageBox::Cancel);
    } else {
        // With OK alone the box is an acknowledgement: any way of dismissing it is OK.
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }

    box->open();
    // The result code is not used; which button was clicked decides the answer.
    co_await qCoro(box.get(), &QDialog::finished);
    // True only when the clicked button is the box's OK button. In the OK/Cancel form, Escape and
    // closing the box resolve to Cancel, which gives false.
    co_return box->clickedButton() == box->button(QMessageBox::Ok);
}

namespace {

// Each dialog task is started into a named variable and awaited on a line of its own: g++ 12
// destroys an aggregate temporary (the options records) inside a co_await expression twice.

// Reads `filters` of a dialog's options: a list of {name, extensions: [strings]}.
args::Parsed<std::vector<FileFilter>> parseFilters(const QJsonObject& options,
                                                   const QString& command) {
    // Every filter error is reported under the key `options`. The problem text locates the fault,
    // as in "`filters[2]`.name must be a string, found a number".
    const QString key = QStringLiteral("options");
    const QJsonValue value = options.value(QStringLiteral("filters"));
    std::vector<FileFilter> filters;
    // Absent or null filters yield an empty list, so the dialog keeps its default listing.
    if (value.isUndefined() || value.isNull())
        return filters;
    if (!value.isArray()) {
        return std::unexpected(args::invalid(
            command, key,
            QStringLiteral("`filters` must be an array, found %1").arg(args::describe(value))));
    }
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The index is zero-based, so the second entry is named `filters[1]`.
        const QString where = QStringLiteral("`filters[%1]`").arg(i);
        if (!list[i].isObject()) {
            return std::unexpected(args::invalid(command, key,
                                                 QStringLiteral("%1 must be an object, found %2")
                                                     .arg(where, args::describe(list[i]))));
        }
        const QJsonObject entry = list[i].toObject();
        const QJsonValue name = entry.value(QStringLiteral("name"));
        if (!name.isString()) {
            return std::unexpected(
                args::invalid(command, key,
                              QStringLiteral("%1.name must be a string, found %2")
                                  .arg(where, args::describe(name))));
        }
        const QJsonValue extensions = entry.value(QStringLiteral("extensions"));
        if (!extensions.isArray()) {
            return std::unexpected(
                args::invalid(command, key,
                              QStringLiteral("%1.extensions must be an array of strings, found %2")
                                  .arg(where, args::describe(extensions))));
        }
        // Extension strings are kept exactly as sent. nameFilter later treats "*" specially and
        // prefixes all others with "*.".
        FileFilter filter{name.toString(), {}};
        for (const QJsonValue extension : extensions.toArray()) {
            // A single non-string element rejects the whole request, not just that filter.
            if (!extension.isString()) {
                return std::unexpected(args::invalid(
                    command, key,
                    QStringLiteral("%1.extensions must be an array of strings, found %2 in it")
                        .arg(where, args::describe(extension))));
            }
            filter.extensions.append(extension.toString());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

QCoro::Task<CommandResult> openDialog(DialogService* dialogs, CommandRequest request) {
    const QString command = QString::fromLatin1(command::OpenDialog);
    // The options object itself is optional. When it is absent or null, an empty object is used so
    // every option takes its default.
    const auto given = args::optionalObject(request.args, command, QStringLiteral("options"));
    if (!given)
        co_return std::unexpected(given.error());
    const QJsonObject options = given->value_or(QJsonObject{});

    const auto multiple = args::optionalBool(options, command, QStringLiteral("multiple"));
    // The error from optionalBool is replaced so that the message names `options` as the key. For
    // example: "invalid args `options` for command `dialog_open`: `multiple` must be a boolean,
    // found a string".
    if (!multiple) {
        co_return std::unexpected(
            args::invalid(command, QStringLiteral("options"),
                          QStringLiteral("`multiple` must be a boolean, found %1")
                              .arg(args::describe(options.value(QStringLiteral("multiple"))))));
    }
    auto filters = parseFilters(options, command);
    if (!filters)
        co_return std::unexpected(filters.error());

    OpenDialogOptions parsed{multiple->value_or(false), std::move(*filters)};
    // With multiple set, the answer is an array of paths; otherwise it is a single string. Both
    // forms answer null on cancel.
    if (parsed.multiple) {
        auto dialog = dialogs->openFiles(std::move(parsed));
        const auto paths = co_await dialog;
        if (!paths)
            co_return valueReply(QJsonValue::Null);
        co_return valueReply(QJsonArray::fromStringList(*paths));
    }
    auto dialog = dialogs->openFile(std::move(parsed));
    const auto path = co_await dialog;
    co_return valueReply(path ? QJsonValue(*path) : QJsonValue(QJsonValue::Null));
}

QCoro::Task<CommandResult> saveDialog(DialogService* dialogs, CommandRequest request) {
    const QString command = QString::fromLatin1(command::SaveDialog);
    const auto given = args::optionalObject(request.args, command, QStringLiteral("options"));
    if (!given)
        co_return std::unexpected(given.error());
    const QJsonObject options = given->value_or(QJsonObject{});

    const auto defaultPath = args::optionalString(options, command, QStringLiteral("defaultPath"));
    // As with `multiple`, the error is re-worded so it names `options` as the key and
    // `defaultPath` in the problem text.
    if (!defaultPath) {
        co_return std::unexpected(
            args::invalid(command, QStringLiteral("options"),
                          QStringLiteral("`defaultPath` must be a string, found %1")
                              .arg(args::describe(options.value(QStringLiteral("defaultPath"))))));
    }
    auto filters = parseFilters(options, command);
    if (!filters)
        co_return std::unexpected(filters.error());

    auto dialog =
        dialogs->saveFile(SaveDialogOptions{defaultPath->value_or(QString{}), std::move(*filters)});
    const auto path = co_await dialog;
    co_return valueReply(path ? QJsonValue(*path) : QJsonValue(QJsonValue::Null));
}

QCoro::Task<CommandResult> messageDialog(DialogService* dialogs, CommandRequest request) {
    const QString command = QString::fromLatin1(command::MessageDialog);
    const auto message =
        args::requiredString(request.args, command, QStringLiteral("message"), /*allowEmpty=*/true);
    if (!message)
        co_return std::unexpected(message.error());
    const auto title = args::optionalString(request.args, command, QStringLiteral("title"));
    if (!title)
        co_return std::unexpected(title.error());
    const auto okCancel = args::optionalBool(request.args, command, QStringLiteral("okCancel"));
    if (!okCancel)
        co_return std::unexpected(okCancel.error());

    // The title stays optional, so the service can fall back to the application name. okCancel
    // defaults to the acknowledgement form.
    auto dialog = dialogs->message(MessageOptions{*message, *title, okCancel->value_or(false)});
    const bool ok = co_await dialog;
    // The reply is a JSON boolean, which confirm in the host calls reads with toBool.
    co_return valueReply(ok);
}

} // namespace

// The handlers capture only a pointer to dialogs, so the service must stay alive for as long as
// the channel can invoke these three commands.
void registerDialogCommands(CommandChannel& channel, DialogService& dialogs) {
    DialogService* service = &dialogs;
    channel.provide(QString::fromLatin1(command::OpenDialog), [service](CommandRequest request) {
        return openDialog(service, std::move(request));
    });
    channel.provide(QString::fromLatin1(command::SaveDialog), [service](CommandRequest request) {
        return saveDialog(service, std::move(request));
    });
    channel.provide(QString::fromLatin1(command::MessageDialog), [service](CommandRequest request) {
        return messageDialog(service, std::move(request));
    });
}

} // namespace quorvia::host
