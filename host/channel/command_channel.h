// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <expected>
#include <functional>
#include <utility>

namespace quorvia::host {

// Names of the commands the host knows. The editor and the host both spell them from here.
namespace command {
// Native canvas service.
inline constexpr auto Greet = "greet";
inline constexpr auto AppInfo = "app_info";
inline constexpr auto CanvasSync = "canvas_sync";
inline constexpr auto CanvasHitTest = "canvas_hit_test";
inline constexpr auto CanvasRendererInfo = "canvas_renderer_info";
// Dialogs.
inline constexpr auto OpenDialog = "dialog_open";
inline constexpr auto SaveDialog = "dialog_save";
inline constexpr auto MessageDialog = "dialog_message";
// Files.
inline constexpr auto ReadFile = "fs_read_file";
inline constexpr auto ReadTextFile = "fs_read_text_file";
inline constexpr auto ReadTextFileLines = "fs_read_text_file_lines";
inline constexpr auto ReadTextFileLinesNext = "fs_read_text_file_lines_next";
inline constexpr auto WriteTextFile = "fs_write_text_file";
inline constexpr auto Exists = "fs_exists";
inline constexpr auto MakeDirectory = "fs_mkdir";
inline constexpr auto ReadDirectory = "fs_read_dir";
inline constexpr auto RemoveFile = "fs_remove_file";
// Window.
inline constexpr auto SetTitle = "window_set_title";
inline constexpr auto WindowTitle = "window_title";
inline constexpr auto WindowInnerSize = "window_inner_size";
inline constexpr auto WindowOuterPosition = "window_outer_position";
inline constexpr auto WindowScaleFactor = "window_scale_factor";
inline constexpr auto WindowMonitors = "window_available_monitors";
inline constexpr auto WindowIsMaximized = "window_is_maximized";
inline constexpr auto WindowIsFocused = "window_is_focused";
inline constexpr auto WindowIsVisible = "window_is_visible";
inline constexpr auto WindowTheme = "window_theme";
// Link opener.
inline constexpr auto OpenUrl = "opener_open_url";
inline constexpr auto RevealItem = "opener_reveal_item_in_dir";
// Application.
inline constexpr auto AppName = "app_name";
inline constexpr auto AppVersion = "app_version";
inline constexpr auto AppIdentifier = "app_identifier";
} // namespace command

// A call: named arguments (camelCase keys) and, for commands that carry file contents, the
// raw bytes beside them so large files never pass through a JSON string.
struct CommandRequest {
    QJsonObject args;
    QByteArray body;
};

// An answer: a JSON value, plus raw bytes for commands that return file contents.
struct CommandReply {
    QJsonValue value;
    QByteArray body;
};

// An answer of a JSON value alone.
inline CommandReply valueReply(QJsonValue value) {
    return CommandReply{std::move(value), {}};
}

// Either the answer or the error string shown to the caller.
using CommandResult = std::expected<CommandReply, QString>;
using CommandHandler = std::function<QCoro::Task<CommandResult>(CommandRequest)>;

// The one way from the editor into the host. Commands are invoked by name for one window;
// a command outside that window's grants, or one no service provides, answers an error string
// and nothing happens.
class CommandChannel {
public:
    CommandChannel(QString windowLabel, QSet<QString> grants);

    const QString& windowLabel() const { return label_; }
    bool isGranted(const QString& command) const { return grants_.contains(command); }

    // Services register their commands at start-up. A later registration replaces an earlier one.
    void provide(const QString& command, CommandHandler handler);

    QCoro::Task<CommandResult> invoke(QString command, QJsonObject args = {},
                                      QByteArray body = {}) const;

private:
    QString label_;
    QSet<QString> grants_;
    QHash<QString, CommandHandler> handlers_;
};

// The commands the window "main" may call.
QSet<QString> mainWindowGrants();

} // namespace quorvia::host
