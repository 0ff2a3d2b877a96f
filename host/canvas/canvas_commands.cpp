// SPDX-License-Identifier: MIT
#include "host/canvas/canvas_commands.h"

#include "host/app/identity.h"
#include "host/canvas/canvas_state.h"
#include "host/canvas/scene_decode.h"
#include "host/channel/command_args.h"
#include "host/channel/command_channel.h"

#include <utility>

namespace quorvia::host {
namespace {

// Names the GPU renderer that would draw the mirror in tiles of TileSize pixels.
constexpr auto RendererId = "quorvia-gpu-tiles";
// Reported only by canvas_renderer_info, as tileSize.
constexpr int TileSize = 256;
constexpr auto Phase = "1";

// Same wrapper as the window commands: the result is already computed, so the task completes
// without suspending.
QCoro::Task<CommandResult> immediate(CommandResult result) {
    co_return result;
}

// Shared by app_info and canvas_renderer_info, which adds only tileSize to it.
QJsonObject appInfo() {
    return {{QStringLiteral("name"), QString::fromLatin1(identity::ProductName)},
            {QStringLiteral("version"), QString::fromLatin1(identity::Version)},
            {QStringLiteral("phase"), QString::fromLatin1(Phase)},
            {QStringLiteral("renderer"), QString::fromLatin1(RendererId)}};
}

CommandResult greet(const CommandRequest& request) {
    // An empty name is accepted and yields "Hello, ! Quorvia GPU canvas is ready."
    const auto name = args::requiredString(request.args, QString::fromLatin1(command::Greet),
                                           QStringLiteral("name"), /*allowEmpty=*/true);
    if (!name)
        return std::unexpected(name.error());
    return valueReply(QStringLiteral("Hello, %1! Quorvia GPU canvas is ready.").arg(*name));
}

// The payload of canvas_sync: from the arguments, or read where it lies when the arguments
// came as JSON text in the body (a caller holding text spares Qt's JSON types that way).
std::expected<CanvasSyncPayload, QString> syncPayload(const CommandRequest& request) {
    const QString name = QString::fromLatin1(command::CanvasSync);
    const QString key = QStringLiteral("payload");
    const auto payload = request.args.constFind(key);
    // The arguments win: the body is consulted only when the arguments have no payload key and the
    // body is not empty; a body that decodes to arguments without a payload gets the same
    // missing-key error as the argument route.
    if (payload == request.args.constEnd() && !request.body.isEmpty()) {
        auto scene = decodeCanvasSyncArgs(std::string_view(
            request.body.constData(), static_cast<std::size_t>(request.body.size())));
        if (scene)
            return std::move(*scene);
        if (scene.error().missingPayload)
            return std::unexpected(args::missingKey(name, key));
        return std::unexpected(
            args::invalid(name, key, QString::fromStdString(scene.error().problem)));
    }
    if (payload == request.args.constEnd())
        return std::unexpected(args::missingKey(name, key));
    // Serialising the Qt value back to text lets both routes go through the same decoder, so
    // errors read the same either way.
    const QByteArray text = args::compactJson(*payload);
    auto scene = decodeCanvasSyncPayload(std::string_view(text.constData(), text.size()));
    if (!scene)
        return std::unexpected(args::invalid(name, key, QString::fromStdString(scene.error())));
    return std::move(*scene);
}

CommandResult sync(CanvasState& state, const CommandRequest& request) {
    // The state is touched only after the whole payload decodes, so a rejected sync leaves the
    // previous mirror in place.
    auto scene = syncPayload(request);
    if (!scene)
        return std::unexpected(scene.error());
    state.sync(std::move(*scene));
    return valueReply(QJsonValue::Null);
}

CommandResult hitTest(const CanvasState& state, const CommandRequest& request) {
    const QString name = QString::fromLatin1(command::CanvasHitTest);
    // Both coordinates must be numbers; x is checked first, so when both are bad only the x error
    // is reported.
    const auto x = args::requiredNumber(request.args, name, QStringLiteral("x"));
    if (!x)
        return std::unexpected(x.error());
    const auto y = args::requiredNumber(request.args, name, QStringLiteral("y"));
    if (!y)
        return std::unexpected(y.error());
    const std::optional<std::string> id = state.hitTest(*x, *y);
    // Nothing under the point answers JSON null rather than an error.
    if (!id)
        return valueReply(QJsonValue::Null);
    return valueReply(QString::fromStdString(*id));
}

} // namespace

void registerCanvasCommands(CommandChannel& channel, std::shared_ptr<CanvasState> state) {
    channel.provide(QString::fromLatin1(command::Greet),
                    [](CommandRequest request) { return immediate(greet(request)); });
    channel.provide(QString::fromLatin1(command::AppInfo),
                    [](CommandRequest) { return immediate(valueReply(appInfo())); });
    channel.provide(QString::fromLatin1(command::CanvasRendererInfo), [](CommandRequest) {
        QJsonObject info = appInfo();
        info.insert(QStringLiteral("tileSize"), TileSize);
        return immediate(valueReply(info));
    });
    // The sync and hit-test handlers each hold a copy of the shared_ptr, keeping the state alive
    // as long as the channel keeps those handlers.
    channel.provide(QString::fromLatin1(command::CanvasSync),
                    [state](CommandRequest request) { return immediate(sync(*state, request)); });
    channel.provide(QString::fromLatin1(command::CanvasHitTest), [state](CommandRequest request) {
        return immediate(hitTest(*state, request));
    });
}

} // namespace quorvia::host
