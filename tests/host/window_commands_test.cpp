// SPDX-License-Identifier: MIT
#include "host/app/host.h"
#include "host/app/main_window.h"
#include "host/app/window_commands.h"
#include "tests/host/host_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using test::call;
using test::errorOf;
using test::valueOf;

// The command answers null, and the title is already changed when call returns, without an
// event-loop turn. The WindowTitle query then reads back that same title.
TEST(WindowCommands, SetTitleChangesTheTitleAtOnce) {
    Host host;
    const CommandResult result =
        call(host.channel(), command::SetTitle, {{"title", "• Poster.quorvia — Quorvia"}});

    EXPECT_EQ(valueOf(result), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(host.window().windowTitle(), QString::fromUtf8("• Poster.quorvia — Quorvia"));
    EXPECT_EQ(valueOf(call(host.channel(), command::WindowTitle)),
              QJsonValue(host.window().windowTitle()));
}

// Each case fails in its own way: no key, a number, null, and a key that differs only in case,
// which shows the key match is case-sensitive. Every refusal names the `title` argument and leaves
// the initial title "Quorvia".
TEST(WindowCommands, SetTitleRefusesAMissingOrNonStringTitleAndKeepsTheOldOne) {
    Host host;
    for (const QJsonObject& args :
         {QJsonObject{}, QJsonObject{{"title", 42}}, QJsonObject{{"title", QJsonValue::Null}},
          QJsonObject{{"Title", "Poster"}}}) {
        SCOPED_TRACE(QJsonDocument(args).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_TRUE(errorOf(call(host.channel(), command::SetTitle, args))
                        .contains(QStringLiteral("title")));
        EXPECT_EQ(host.window().windowTitle(), QStringLiteral("Quorvia"));
    }
}

TEST(WindowCommands, QueriesDescribeTheWindowInPhysicalPixels) {
    Host host;
    const CommandChannel& channel = host.channel();
    // Before show() the window reports itself as not visible, even though the host has created it.
    EXPECT_EQ(valueOf(call(channel, command::WindowIsVisible)), QJsonValue(false));

    host.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
    EXPECT_EQ(valueOf(call(channel, command::WindowIsVisible)), QJsonValue(true));
    // At scale 1.0, the physical inner size equals the logical 1440×900 of the window.
    EXPECT_EQ(valueOf(call(channel, command::WindowInnerSize)),
              QJsonValue(QJsonObject{{"width", 1440}, {"height", 900}}));
    EXPECT_EQ(valueOf(call(channel, command::WindowScaleFactor)), QJsonValue(1.0));
    EXPECT_EQ(valueOf(call(channel, command::WindowIsMaximized)), QJsonValue(false));
    // The windowing system applies a move later, so the position is polled until it matches. On
    // failure, the last reported position is printed.
    host.window().move(30, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return valueOf(call(channel, command::WindowOuterPosition)) ==
               QJsonValue(QJsonObject{{"x", 30}, {"y", 40}});
    })) << QJsonDocument(valueOf(call(channel, command::WindowOuterPosition)).toObject())
               .toJson()
               .toStdString();

    // Focus also arrives asynchronously after activateWindow, hence the wait.
    host.window().activateWindow();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return valueOf(call(channel, command::WindowIsFocused)) == QJsonValue(true); }));

    // Unlike the move, a resize is reported at once by the next query.
    host.window().resize(1600, 1000);
    EXPECT_EQ(valueOf(call(channel, command::WindowInnerSize)),
              QJsonValue(QJsonObject{{"width", 1600}, {"height", 1000}}));
}

TEST(WindowCommands, MonitorsListsEveryScreen) {
    Host host;
    const QJsonArray monitors = valueOf(call(host.channel(), command::WindowMonitors)).toArray();
    // There is one entry per screen, in the order QGuiApplication lists them, and the first entry
    // is compared field by field. The expected scale factor of 1.0 assumes the test screen is not
    // scaled.
    ASSERT_EQ(monitors.size(), QGuiApplication::screens().size());
    const QScreen* first = QGuiApplication::screens().first();
    EXPECT_EQ(
        monitors[0].toObject(),
        (QJsonObject{
            {"name", first->name()},
            {"position", QJsonObject{{"x", first->geometry().x()}, {"y", first->geometry().y()}}},
            {"size", QJsonObject{{"width", first->geometry().width()},
                                 {"height", first->geometry().height()}}},
            {"scaleFactor", 1.0},
        }));
}

// Only the palette's Window and WindowText colours are changed between the two calls, and the
// answer flips from light to dark. The original palette is restored at the end so later tests see
// the usual one; EXPECT failures do not skip that restore.
TEST(WindowCommands, ThemeFollowsTheSystemPaletteNotTheWindowBackground) {
    Host host;
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);

    QApplication::setPalette(light);
    EXPECT_EQ(valueOf(call(host.channel(), command::WindowTheme)), QJsonValue("light"));
    QApplication::setPalette(dark);
    EXPECT_EQ(valueOf(call(host.channel(), command::WindowTheme)), QJsonValue("dark"));
    QApplication::setPalette(original);
}

// The window is reached through the given getter on every call. When the getter yields null, both
// queries and setters answer the same error instead of touching a widget.
TEST(WindowCommands, AnswerAnErrorOnceTheWindowIsGone) {
    CommandChannel channel(QStringLiteral("main"), mainWindowGrants());
    registerWindowCommands(channel, [] { return static_cast<QWidget*>(nullptr); });
    EXPECT_EQ(errorOf(call(channel, command::WindowTitle)), QStringLiteral("window not found"));
    EXPECT_EQ(errorOf(call(channel, command::SetTitle, {{"title", "x"}})),
              QStringLiteral("window not found"));
}

TEST(AppCommands, AnswerTheIdentity) {
    Host host;
    EXPECT_EQ(valueOf(call(host.channel(), command::AppName)), QJsonValue("Quorvia"));
    EXPECT_EQ(valueOf(call(host.channel(), command::AppVersion)), QJsonValue("1.0.0"));
    EXPECT_EQ(valueOf(call(host.channel(), command::AppIdentifier)),
              QJsonValue("app.quorvia.desktop"));
}

// Stands in for the user's default applications: Qt hands it every URL of the schemes it is
// registered for instead of starting a program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // It registers for the refused schemes too, so a URL that the opener wrongly passed on would
    // show up in `opened` instead of launching a program.
    UrlRecorder() {
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are removed so Qt keeps no pointer to a destroyed recorder once the test ends.
    ~UrlRecorder() override {
        for (const char* scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    // Qt finds this slot by the name "open" given to setUrlHandler, so the two must match.
    void open(const QUrl& url) { opened.append(url); }

private:
    static constexpr const char* Schemes[] = {"http", "https", "mailto",     "tel",
                                              "file", "ftp",   "javascript", "smb"};
};

TEST(OpenerCommands, OpenOnlyWebMailAndTelephoneAddresses) {
    Host host;
    UrlRecorder recorder;
    struct Case {
        const char* url;
        bool opened;
    };
    // The accepted schemes are http, https, mailto and tel, matched regardless of case. Any other
    // scheme, a bare path or text that is not a URL is refused before the desktop services are
    // reached.
    for (const Case& c :
         {Case{"https://quorvia.app/help", true}, Case{"http://example.com/a?b=c", true},
          Case{"mailto:hello@quorvia.app", true}, Case{"tel:+441234567890", true},
          Case{"HTTPS://EXAMPLE.COM", true}, Case{"file:///etc/passwd", false},
          Case{"ftp://example.com/x", false}, Case{"javascript:alert(1)", false},
          Case{"smb://server/share", false}, Case{"/home/ada/Poster.quorvia", false},
          Case{"not a url at all", false}}) {
        SCOPED_TRACE(c.url);
        recorder.opened.clear();
        const CommandResult result = call(host.channel(), command::OpenUrl, {{"url", c.url}});
        // On success errorOf has nothing to report; the stream only helps explain an unexpected
        // refusal.
        EXPECT_EQ(result.has_value(), c.opened) << errorOf(result).toStdString();
        if (c.opened) {
            ASSERT_EQ(recorder.opened.size(), 1);
            // The recorder gets exactly the URL as parsed from the argument, once per accepted
            // call.
            EXPECT_EQ(recorder.opened[0], QUrl(QString::fromLatin1(c.url)));
        } else {
            EXPECT_TRUE(recorder.opened.isEmpty());
            EXPECT_TRUE(errorOf(result).startsWith(
                QStringLiteral("invalid args `url` for command `opener_open_url`")));
        }
    }
    recorder.opened.clear();
    // A missing key gets its own message, different from the invalid-value prefix checked above.
    EXPECT_EQ(errorOf(call(host.channel(), command::OpenUrl, {})),
              QStringLiteral("command opener_open_url missing required key url"));
    EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST(OpenerCommands, RevealOpensTheFolderThatHoldsTheItem) {
    Host host;
    UrlRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Poster.quorvia"));
    ASSERT_TRUE(test::writeBytes(file, "{}"));

    // The recorder receives the folder holding the file, not the file itself.
    EXPECT_EQ(valueOf(call(host.channel(), command::RevealItem, {{"path", file}})),
              QJsonValue(QJsonValue::Null));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(folder.path()));

    recorder.opened.clear();
    const QString missing = folder.filePath(QStringLiteral("gone.quorvia"));
    // For a path that does not exist, the error carries the path and the system's message, and
    // nothing is opened.
    EXPECT_EQ(
        errorOf(call(host.channel(), command::RevealItem, {{"path", missing}})),
        QStringLiteral("failed to reveal item at path: %1 with error: No such file or directory")
            .arg(missing));
    EXPECT_TRUE(recorder.opened.isEmpty());
}

} // namespace
} // namespace quorvia::host

#include "window_commands_test.moc"
