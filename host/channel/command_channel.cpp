// SPDX-License-Identifier: MIT
#include "host/channel/command_channel.h"

#include <utility>

namespace quorvia::host {

CommandChannel::CommandChannel(QString windowLabel, QSet<QString> grants)
    : label_(std::move(windowLabel)), grants_(std::move(grants)) {}

void CommandChannel::provide(const QString& command, CommandHandler handler) {
    handlers_.insert(command, std::move(handler));
}

QCoro::Task<CommandResult> CommandChannel::invoke(QString command, QJsonObject args,
                                                  QByteArray body) const {
    if (!grants_.contains(command)) {
        co_return std::unexpected(
            QStringLiteral("command %1 not allowed for window \"%2\"").arg(command, label_));
    }
    const auto handler = handlers_.constFind(command);
    if (handler == handlers_.cend()) {
        co_return std::unexpected(QStringLiteral("command %1 not found").arg(command));
    }
    // Copy the handler: a service may re-register while this call is suspended.
    const CommandHandler run = *handler;
    // Built and started on lines of their own: g++ 12 destroys an aggregate or lambda temporary
    // inside a co_await expression twice (a CommandRequest{...} there freed its buffers twice).
    CommandRequest request{std::move(args), std::move(body)};
    QCoro::Task<CommandResult> pending = run(std::move(request));
    CommandResult result = co_await pending;
    co_return result;
}

} // namespace quorvia::host
