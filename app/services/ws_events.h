#pragma once

#include "services/wsproto/wsproto_models.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// The typed events the realtime client publishes for server messages.

enum class WsEventKind {
    welcome,
    state,
    moveOk,
    moveReject,
    opponent,
    clock,
    end,
    matchmakingFound,
    error,
    notice,
    stats,
    quickChatMsg,
    version,
    unknown,
};

// Base of all events: the game id the message belongs to, when it names one.
class WsServerEvent {
public:
    virtual ~WsServerEvent() = default;

    WsEventKind kind() const { return m_kind; }
    const std::optional<QString>& gameId() const { return m_gameId; }

    // This event as its concrete class, or null when it is another kind.
    template <typename Event> const Event* as() const {
        return m_kind == Event::staticKind ? static_cast<const Event*>(this) : nullptr;
    }

protected:
    WsServerEvent(WsEventKind kind, std::optional<QString> gameId)
        : m_kind(kind), m_gameId(std::move(gameId)) {}

private:
    WsEventKind m_kind;
    std::optional<QString> m_gameId;
};

using WsServerEventPtr = std::shared_ptr<const WsServerEvent>;

template <WsEventKind Kind, typename Payload> class WsPayloadEvent : public WsServerEvent {
public:
    static constexpr WsEventKind staticKind = Kind;

    WsPayloadEvent(std::optional<QString> gameId, Payload payload)
        : WsServerEvent(Kind, std::move(gameId)), m_payload(std::move(payload)) {}

    const Payload& payload() const { return m_payload; }

private:
    Payload m_payload;
};

// Events without a game id.
class WsWelcomeEvent final : public WsPayloadEvent<WsEventKind::welcome, WsWelcomePayload> {
public:
    explicit WsWelcomeEvent(WsWelcomePayload payload)
        : WsPayloadEvent(std::nullopt, std::move(payload)) {}
};

class WsStatsEvent final : public WsPayloadEvent<WsEventKind::stats, WsStatsPayload> {
public:
    explicit WsStatsEvent(WsStatsPayload payload)
        : WsPayloadEvent(std::nullopt, std::move(payload)) {}
};

class WsVersionEvent final : public WsPayloadEvent<WsEventKind::version, WsVersionPayload> {
public:
    explicit WsVersionEvent(WsVersionPayload payload)
        : WsPayloadEvent(std::nullopt, std::move(payload)) {}
};

// Events with the envelope's game id.
#define BREVANE_WS_GAME_EVENT(Name, Kind, Payload)                                                 \
    class Name final : public WsPayloadEvent<WsEventKind::Kind, Payload> {                         \
    public:                                                                                        \
        using WsPayloadEvent::WsPayloadEvent;                                                      \
    };

BREVANE_WS_GAME_EVENT(WsStateEvent, state, WsStatePayload)
BREVANE_WS_GAME_EVENT(WsMoveOkEvent, moveOk, WsMoveOkPayload)
BREVANE_WS_GAME_EVENT(WsMoveRejectEvent, moveReject, WsMoveRejectPayload)
BREVANE_WS_GAME_EVENT(WsOpponentEvent, opponent, WsOpponentPayload)
BREVANE_WS_GAME_EVENT(WsClockEvent, clock, WsClockPayload)
BREVANE_WS_GAME_EVENT(WsEndEvent, end, WsEndPayload)
BREVANE_WS_GAME_EVENT(WsErrorEvent, error, WsErrorPayload)
BREVANE_WS_GAME_EVENT(WsNoticeEvent, notice, WsNoticePayload)
BREVANE_WS_GAME_EVENT(WsQuickChatMsgEvent, quickChatMsg, WsQuickChatMsgPayload)
// The game id is the envelope's "g", or the payload's "g" when the envelope has none.
BREVANE_WS_GAME_EVENT(WsMatchmakingFoundEvent, matchmakingFound, WsMatchmakingFoundPayload)

#undef BREVANE_WS_GAME_EVENT

// A message of a type from the client's own set, which the service is not expected to send.
class WsUnknownEvent final : public WsServerEvent {
public:
    static constexpr WsEventKind staticKind = WsEventKind::unknown;

    WsUnknownEvent(std::optional<QString> gameId, QString type)
        : WsServerEvent(WsEventKind::unknown, std::move(gameId)), m_type(std::move(type)) {}

    const QString& type() const { return m_type; }

private:
    QString m_type;
};

// What an incoming frame amounts to: a ping to answer, an event to publish, or neither.
struct WsIncoming {
    std::optional<qint64> pingSeq;
    WsServerEventPtr event;
};

namespace WsEvents {

// The event of a decoded envelope of a known type, or null when the message makes none (a ping,
// a server message without payload or with a payload that does not decode).
WsServerEventPtr fromEnvelope(WsEnvelope envelope);

// The receiving path of one text frame: decode the envelope, drop unknown types, pick out pings
// and make the event of everything else.
WsIncoming fromText(QStringView text);

} // namespace WsEvents

Q_DECLARE_METATYPE(WsServerEventPtr)
