/*
 * Turns one incoming text frame into what the client acts on. fromText decodes the envelope
 * through the codec, drops types outside both sets, and reduces a ping to its sequence number;
 * everything else goes to fromEnvelope. That function wraps client-set types as unknown events and
 * otherwise visits the decoded payload variant with EventMaker, which picks the event class and
 * attaches the envelope's game id.
 */
#include "services/ws_events.h"

#include "services/wsproto/wsproto_codec.h"
#include "services/wsproto/wsproto_constants.h"

#include <type_traits>

namespace {

// Visitor over the server payload variant. It holds the envelope's game id, which make() moves
// into the single event each visit builds.
struct EventMaker {
    std::optional<QString> game;

    template <typename Event, typename Payload> WsServerEventPtr make(Payload&& payload) {
        return std::make_shared<const Event>(std::move(game), std::forward<Payload>(payload));
    }

    // A server message without payload, or a ping, yields no event.
    WsServerEventPtr operator()(WsEmptyPayload&&) { return nullptr; }
    WsServerEventPtr operator()(WsPingPayload&&) { return nullptr; }
    // Welcome, stats and version events carry no game id, so the envelope's one is dropped here.
    WsServerEventPtr operator()(WsWelcomePayload&& p) {
        return std::make_shared<const WsWelcomeEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsStatsPayload&& p) {
        return std::make_shared<const WsStatsEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsVersionPayload&& p) {
        return std::make_shared<const WsVersionEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsStatePayload&& p) { return make<WsStateEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsMoveOkPayload&& p) { return make<WsMoveOkEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsMoveRejectPayload&& p) {
        return make<WsMoveRejectEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsOpponentPayload&& p) {
        return make<WsOpponentEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsClockPayload&& p) { return make<WsClockEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsEndPayload&& p) { return make<WsEndEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsErrorPayload&& p) { return make<WsErrorEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsNoticePayload&& p) { return make<WsNoticeEvent>(std::move(p)); }
    WsServerEventPtr operator()(WsQuickChatMsgPayload&& p) {
        return make<WsQuickChatMsgEvent>(std::move(p));
    }
    WsServerEventPtr operator()(WsMatchmakingFoundPayload&& p) {
        // Copied before p is moved: when the envelope named no game, the event takes the payload's
        // g.
        if (!game) game = p.g;
        return make<WsMatchmakingFoundEvent>(std::move(p));
    }
};

} // namespace

WsServerEventPtr WsEvents::fromEnvelope(WsEnvelope envelope) {
    // Client-set types are not decoded further; the event keeps only the type and the game id.
    if (WsProto::isClientType(envelope.type))
        return std::make_shared<const WsUnknownEvent>(std::move(envelope.game),
                                                      std::move(envelope.type));
    auto payload = WsProtoCodec::decodeServerPayload(envelope);
    if (!payload) return nullptr;
    return std::visit(EventMaker{std::move(envelope.game)}, std::move(*payload));
}

WsIncoming WsEvents::fromText(QStringView text) {
    auto envelope = WsProtoCodec::decodeEnvelope(text);
    if (!envelope || !WsProto::isKnownType(envelope->type)) return {};
    // A ping is reported only when its payload decodes. A ping without payload, or with wrongly
    // typed members, gives neither a sequence nor an event, so it is not answered.
    if (envelope->type == u"ping") {
        const auto payload = WsProtoCodec::decodeServerPayload(*envelope);
        if (payload && std::holds_alternative<WsPingPayload>(*payload))
            return {std::get<WsPingPayload>(*payload).seq, nullptr};
        return {};
    }
    return {std::nullopt, fromEnvelope(std::move(*envelope))};
}
