// SPDX-License-Identifier: MIT
#include "host/app/window_commands.h"

#include "host/app/identity.h"
#include "host/app/main_window.h"
#include "host/channel/command_args.h"
#include "host/channel/command_channel.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <utility>

namespace quorvia::host {
namespace {

// Wraps an already computed result in a coroutine that finishes without suspending, so synchronous
// handlers match the task-returning signature the channel takes.
QCoro::Task<CommandResult> immediate(CommandResult result) {
    co_return result;
}

// Sizes and positions are answered as plain JSON objects, {"width", "height"} here and {"x", "y"}
// below.
QJsonObject sizeObject(QSize size) {
    return {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
}

QJsonObject positionObject(QPoint position) {
    return {{QStringLiteral("x"), position.x()}, {QStringLiteral("y"), position.y()}};
}

// Same rounding as physicalSize: a logical position (101, 50) at ratio 1.5 becomes (152, 75),
// since 151.5 rounds away from zero.
QPoint physicalPoint(QPoint logical, qreal ratio) {
    return {static_cast<int>(std::lround(logical.x() * ratio)),
            static_cast<int>(std::lround(logical.y() * ratio))};
}

QString systemTheme() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // From Qt 6.5 the style hints report the scheme directly; Unknown falls through to the palette
    // test below, as does every older Qt, where this block is compiled out.
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return QStringLiteral("dark");
    case Qt::ColorScheme::Light:
        return QStringLiteral("light");
    case Qt::ColorScheme::Unknown:
        break;
    }
#endif
    // The application palette is the system's; the window's own palette is always dark.
    const QPalette palette = QGuiApplication::palette();
    // Light text on a darker background means a dark theme: a Window lightness of 30 against
    // WindowText 220 answers "dark"; equal lightness answers "light".
    return palette.color(QPalette::Window).lightness() <
                   palette.color(QPalette::WindowText).lightness()
               ? QStringLiteral("dark")
               : QStringLiteral("light");
}

// Each screen is converted with its own device pixel ratio, not the window's: a screen at logical
// (1920, 0) of 1920 × 1080 with ratio 2 reports position (3840, 0) and size 3840 × 2160.
QJsonObject monitorObject(const QScreen* screen) {
    const qreal ratio = screen->devicePixelRatio();
    const QRect geometry = screen->geometry();
    return {
        {QStringLiteral("name"), screen->name()},
        {QStringLiteral("position"), positionObject(physicalPoint(geometry.topLeft(), ratio))},
        {QStringLiteral("size"), sizeObject(physicalSize(geometry.size(), ratio))},
        {QStringLiteral("scaleFactor"), ratio},
    };
}

using Query = std::function<QJsonValue(QWidget&)>;

// A read-only query of the window, answered at once.
CommandHandler windowQuery(WindowLookup lookup, Query query) {
    // The lookup runs on every request rather than once at registration, so a query answers
    // "window not found" whenever the lookup yields null at that moment.
    return [lookup = std::move(lookup), query = std::move(query)](CommandRequest) {
        QWidget* window = lookup();
        if (!window)
            return immediate(std::unexpected(QStringLiteral("window not found")));
        return immediate(valueReply(query(*window)));
    };
}

CommandResult setTitle(const WindowLookup& lookup, const CommandRequest& request) {
    // allowEmpty lets an empty title through, which clears the title; the argument is checked
    // before the window lookup, so a bad argument is reported even when there is no window.
    const auto title = args::requiredString(request.args, QString::fromLatin1(command::SetTitle),
                                            QStringLiteral("title"), /*allowEmpty=*/true);
    if (!title)
        return std::unexpected(title.error());
    QWidget* window = lookup();
    if (!window)
        return std::unexpected(QStringLiteral("window not found"));
    window->setWindowTitle(*title);
    return valueReply(QJsonValue::Null);
}

CommandResult openUrl(const CommandRequest& request) {
    const QString command = QString::fromLatin1(command::OpenUrl);
    const auto text = args::requiredString(request.args, command, QStringLiteral("url"));
    if (!text)
        return std::unexpected(text.error());
    // In StrictMode QUrl reports malformed text as invalid instead of correcting it; the scheme is
    // lowered first, so "HTTPS:" passes, while file, javascript or a missing scheme is refused
    // with an argument error naming url.
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
    if (!url.isValid() || !allowed) {
        return std::unexpected(args::invalid(
            command, QStringLiteral("url"),
            QStringLiteral("only http, https, mailto and tel addresses can be opened: %1")
                .arg(*text)));
    }
    // A false return means no application accepted the address; the error quotes the text as the
    // caller sent it.
    if (!QDesktopServices::openUrl(url)) {
        return std::unexpected(QStringLiteral("failed to open url: %1").arg(*text));
    }
    return valueReply(QJsonValue::Null);
}

CommandResult revealItem(const CommandRequest& request) {
    const QString command = QString::fromLatin1(command::RevealItem);
    const auto path = args::requiredString(request.args, command, QStringLiteral("path"));
    if (!path)
        return std::unexpected(path.error());
    const QFileInfo item(*path);
    // A path that does not exist is refused before anything is opened, with the system's text for
    // ENOENT as the error detail.
    if (!item.exists()) {
        return std::unexpected(QStringLiteral("failed to reveal item at path: %1 with error: %2")
                                   .arg(*path, qt_error_string(ENOENT)));
    }
    // absolutePath is the folder containing the item, resolved against the working directory when
    // relative: "/data/docs/a.txt" opens "/data/docs", a folder path opens its parent, and the
    // item itself is not selected.
    const QUrl folder = QUrl::fromLocalFile(item.absolutePath());
    if (!QDesktopServices::openUrl(folder)) {
        return std::unexpected(QStringLiteral("failed to reveal item at path: %1 with error: %2")
                                   .arg(*path, QStringLiteral("no file manager answered")));
    }
    return valueReply(QJsonValue::Null);
}

} // namespace

void registerWindowCommands(CommandChannel& channel, WindowLookup window) {
    // The lookup is copied into the handler, so the handler stays usable after this function
    // returns.
    channel.provide(QString::fromLatin1(command::SetTitle), [window](CommandRequest request) {
        return immediate(setTitle(window, request));
    });
    // The references are only used while this function runs; windowQuery copies the lookup into
    // each handler it builds.
    const auto query = [&channel, &window](const char* name, Query answer) {
        channel.provide(QString::fromLatin1(name), windowQuery(window, std::move(answer)));
    };
    query(command::WindowTitle, [](QWidget& w) { return QJsonValue(w.windowTitle()); });
    query(command::WindowInnerSize, [](QWidget& w) {
        return QJsonValue(sizeObject(physicalSize(w.size(), w.devicePixelRatioF())));
    });
    query(command::WindowOuterPosition, [](QWidget& w) {
        return QJsonValue(positionObject(physicalPoint(w.pos(), w.devicePixelRatioF())));
    });
    query(command::WindowScaleFactor, [](QWidget& w) { return QJsonValue(w.devicePixelRatioF()); });
    // Lists every screen Qt knows, not only the one showing the window, so the window argument is
    // unused.
    query(command::WindowMonitors, [](QWidget&) {
        QJsonArray monitors;
        for (const QScreen* screen : QGuiApplication::screens())
            monitors.append(monitorObject(screen));
        return QJsonValue(monitors);
    });
    query(command::WindowIsMaximized, [](QWidget& w) { return QJsonValue(w.isMaximized()); });
    // Focused here means Qt's active window, the top-level window that receives keyboard input.
    query(command::WindowIsFocused, [](QWidget& w) { return QJsonValue(w.isActiveWindow()); });
    query(command::WindowIsVisible, [](QWidget& w) { return QJsonValue(w.isVisible()); });
    query(command::WindowTheme, [](QWidget&) { return QJsonValue(systemTheme()); });
}

void registerAppCommands(CommandChannel& channel) {
    // Each value is converted to QString once at registration and captured, so every request
    // answers the same string without converting again.
    const auto constant = [&channel](const char* name, const char* value) {
        channel.provide(QString::fromLatin1(name),
                        [answer = QString::fromLatin1(value)](CommandRequest) {
                            return immediate(valueReply(answer));
                        });
    };
    constant(command::AppName, identity::ProductName);
    constant(command::AppVersion, identity::Version);
    constant(command::AppIdentifier, identity::Identifier);
}

// Neither handler looks up the window, so both answer whether or not a window exists.
void registerOpenerCommands(CommandChannel& channel) {
    channel.provide(QString::fromLatin1(command::OpenUrl),
                    [](CommandRequest request) { return immediate(openUrl(request)); });
    channel.provide(QString::fromLatin1(command::RevealItem),
                    [](CommandRequest request) { return immediate(revealItem(request)); });
}

} // namespace quorvia::host
