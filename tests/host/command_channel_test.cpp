// SPDX-License-Identifier: MIT
#include "host/app/host.h"
#include "host/channel/command_channel.h"
#include "tests/host/host_test_support.h"

#include <gtest/gtest.h>

namespace quorvia::host {
namespace {

using test::call;
using test::errorOf;

// A service that answers `answer` and remembers what it was asked.
struct RecordingService {
    // Number of times the handler ran. Tests read it to show that a refused command never reached
    // the service.
    int calls = 0;
    CommandRequest lastRequest;

    // The handler captures this, so the service must outlive every call made through the channel.
    CommandHandler handler(CommandResult answer) {
        return [this, answer](CommandRequest request) {
            return respond(this, std::move(request), answer);
        };
    }

    // The state arrives as parameters, which the language copies into the coroutine frame. So
    // nothing the coroutine uses lives in the lambda that started it.
    static QCoro::Task<CommandResult> respond(RecordingService* self, CommandRequest request,
                                              CommandResult answer) {
        ++self->calls;
        self->lastRequest = std::move(request);
        co_return answer;
    }
};

// Only Granted appears in the grant lists these tests give their channels. Ungranted never does.
const QString Granted = QStringLiteral("granted_command");
const QString Ungranted = QStringLiteral("ungranted_command");

// The grant check comes before the handler lookup. Even with a handler registered, an ungranted
// name is refused with the window label in the message, and the handler's call count stays 0.
TEST(CommandChannel, RefusesAnUngrantedCommandWithoutRunningItsHandler) {
    CommandChannel channel(QStringLiteral("main"), {Granted});
    RecordingService service;
    channel.provide(Ungranted, service.handler(CommandReply{QJsonValue(1), {}}));

    const CommandResult result = call(channel, Ungranted, {{QStringLiteral("path"), "/x"}});

    EXPECT_EQ(errorOf(result),
              QStringLiteral("command ungranted_command not allowed for window \"main\""));
    EXPECT_EQ(service.calls, 0);
}

// A granted name with no registered handler gives a "not found" error, not a refusal. The channel
// is const here, so calling works on a const channel.
TEST(CommandChannel, AnswersAGrantedCommandThatNoServiceProvidesWithAnError) {
    const CommandChannel channel(QStringLiteral("main"), {Granted});
    EXPECT_EQ(errorOf(call(channel, Granted)), QStringLiteral("command granted_command not found"));
}

// The JSON args and the raw body reach the handler unchanged. The reply's value and body come back
// in the result just as the handler gave them.
TEST(CommandChannel, PassesArgumentsAndBodyToTheServiceAndItsAnswerBack) {
    CommandChannel channel(QStringLiteral("main"), {Granted});
    RecordingService service;
    channel.provide(Granted,
                    service.handler(CommandReply{QJsonValue(QStringLiteral("done")), "raw"}));

    const CommandResult result = call(channel, Granted, {{QStringLiteral("n"), 7}}, "payload");

    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->value, QJsonValue(QStringLiteral("done")));
    EXPECT_EQ(result->body, QByteArray("raw"));
    EXPECT_EQ(service.calls, 1);
    EXPECT_EQ(service.lastRequest.args, (QJsonObject{{QStringLiteral("n"), 7}}));
    EXPECT_EQ(service.lastRequest.body, QByteArray("payload"));
}

// A handler's error string reaches the caller exactly as written; the channel adds no prefix.
TEST(CommandChannel, PassesAServiceErrorThroughUnchanged) {
    CommandChannel channel(QStringLiteral("main"), {Granted});
    RecordingService service;
    channel.provide(Granted, service.handler(std::unexpected(QStringLiteral("disk on fire"))));
    EXPECT_EQ(errorOf(call(channel, Granted)), QStringLiteral("disk on fire"));
}

// provide overwrites any earlier handler for the same name, so only the second service runs.
TEST(CommandChannel, ALaterRegistrationReplacesTheEarlierOne) {
    CommandChannel channel(QStringLiteral("main"), {Granted});
    RecordingService first;
    RecordingService second;
    channel.provide(Granted, first.handler(CommandReply{QJsonValue(1), {}}));
    channel.provide(Granted, second.handler(CommandReply{QJsonValue(2), {}}));

    EXPECT_EQ(test::valueOf(call(channel, Granted)), QJsonValue(2));
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

// The assembled host: what the window "main" may call and what is really behind each name.
TEST(HostChannel, RefusesCommandsOutsideTheGrantTableAndLeavesOthersServicesUnprovided) {
    // Host builds the real services behind a channel labelled "main".
    Host host;
    const CommandChannel& channel = host.channel();
    EXPECT_EQ(channel.windowLabel(), QStringLiteral("main"));

    // Covers names outside the grant table, the empty string among them. Each is both reported as
    // not granted and refused with the window-label suffix.
    for (const char* refused : {"fs_remove", "fs_rename", "shell_execute", "window_close", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(channel.isGranted(QString::fromLatin1(refused)));
        EXPECT_TRUE(errorOf(call(channel, refused))
                        .endsWith(QStringLiteral("not allowed for window \"main\"")));
    }
    // Granted, but served by the line reader, which is not part of this host yet.
    for (const char* unprovided : {command::ReadTextFileLines, command::ReadTextFileLinesNext}) {
        SCOPED_TRACE(unprovided);
        EXPECT_EQ(errorOf(call(channel, unprovided)),
                  QStringLiteral("command %1 not found").arg(QString::fromLatin1(unprovided)));
    }
}

// Covers every granted name except the two line-reader commands. A call with wrongly typed
// arguments must give any answer other than "not found", which shows a handler is registered for
// that name.
TEST(HostChannel, ProvidesEveryOtherGrantedCommand) {
    Host host;
    const QSet<QString> unprovided =
        test::grantsFor({command::ReadTextFileLines, command::ReadTextFileLinesNext});
    for (const QString& granted : mainWindowGrants()) {
        if (unprovided.contains(granted))
            continue;
        SCOPED_TRACE(granted.toStdString());
        // A provided command answers or refuses its arguments, but never says it does not exist.
        // Malformed options keep the dialog commands from opening a dialog.
        const QJsonObject args{{QStringLiteral("options"), 1}, {QStringLiteral("message"), 1}};
        EXPECT_NE(errorOf(call(host.channel(), granted, args)),
                  QStringLiteral("command %1 not found").arg(granted));
    }
}

} // namespace
} // namespace quorvia::host
