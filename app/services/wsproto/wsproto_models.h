#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

// The records of the realtime protocol: the envelope, the payloads the client writes and the
// payloads it reads from the service. Readers never throw: a payload whose members have the wrong
// type yields nothing.

using WsJson = nlohmann::ordered_json;

// One message: type "t", message number "i", game id "g" and payload "d".
struct WsEnvelope {
    QString type;
    std::optional<qint64> number;
    std::optional<QString> game;
    std::optional<WsJson> data; // always a JSON object when present

    bool operator==(const WsEnvelope&) const = default;
};

// A payload without members. Written as {}; read for a server message without "d", from which no
// event is made.
struct WsEmptyPayload {
    WsJson toJson() const;
    bool operator==(const WsEmptyPayload&) const = default;
};

// ---- Written by the client ----

struct WsHelloPayload {
    qint64 v = 1;
    QString tok; // left out when empty
    WsJson toJson() const;
};

struct WsMovePayload {
    QString from;
    QString to;
    std::optional<QString> promo; // left out when absent or empty
    WsJson toJson() const;
};

struct WsMatchmakingPayload {
    QString tc;
    std::optional<qint64> rmin;
    std::optional<qint64> rmax;
    QString opp;               // left out when empty
    std::optional<qint64> blv; // left out when absent or not above 0
    WsJson toJson() const;
};

struct WsPongPayload {
    qint64 seq = 0;
    WsJson toJson() const;
};

struct WsResumePayload {
    QString g;
    std::optional<qint64> seq;
    WsJson toJson() const;
};

struct WsQuickChatPayload {
    QString g;
    QString c;
    WsJson toJson() const;
};

// ---- Read from the service ----

// The game state carried by "state", "mvok" and "mvrej".
struct WsGameState {
    QString fen;
    std::optional<QString> turn;
    QStringList moves;
    std::optional<qint64> cw;
    std::optional<qint64> cb;
    std::optional<QString> st;

    // Nothing unless `json` is an object with well-typed members.
    static std::optional<WsGameState> fromJson(const WsJson& json);
    WsJson toJson() const;
    bool operator==(const WsGameState&) const = default;
};

struct WsWelcomePayload {
    std::optional<QString> g;
    std::optional<QString> side; // "w" or "b": the player's side in game `g`
    static std::optional<WsWelcomePayload> fromJson(const WsJson& d);
    bool operator==(const WsWelcomePayload&) const = default;
};

struct WsStatePayload {
    std::optional<qint64> seq;
    WsGameState st;
    static std::optional<WsStatePayload> fromJson(const WsJson& d);
    bool operator==(const WsStatePayload&) const = default;
};

struct WsMoveOkPayload {
    std::optional<WsGameState> st;
    static std::optional<WsMoveOkPayload> fromJson(const WsJson& d);
    bool operator==(const WsMoveOkPayload&) const = default;
};

struct WsMoveRejectPayload {
    QString c;
    WsGameState st;
    static std::optional<WsMoveRejectPayload> fromJson(const WsJson& d);
    bool operator==(const WsMoveRejectPayload&) const = default;
};

struct WsOpponentPayload {
    QString uid;
    std::optional<qint64> rtg;
    QString name; // the opponent's username; "" from a service that does not send it
    static std::optional<WsOpponentPayload> fromJson(const WsJson& d);
    bool operator==(const WsOpponentPayload&) const = default;
};

struct WsClockPayload {
    qint64 cw = 0;
    qint64 cb = 0;
    static std::optional<WsClockPayload> fromJson(const WsJson& d);
    bool operator==(const WsClockPayload&) const = default;
};

struct WsEndPayload {
    QString res;
    std::optional<QString> rsn;
    static std::optional<WsEndPayload> fromJson(const WsJson& d);
    bool operator==(const WsEndPayload&) const = default;
};

struct WsMatchmakingFoundPayload {
    QString g;
    QString uid;
    QString side = QStringLiteral("w");
    static std::optional<WsMatchmakingFoundPayload> fromJson(const WsJson& d);
    bool operator==(const WsMatchmakingFoundPayload&) const = default;
};

struct WsErrorPayload {
    QString c;
    static std::optional<WsErrorPayload> fromJson(const WsJson& d);
    bool operator==(const WsErrorPayload&) const = default;
};

struct WsPingPayload {
    qint64 seq = 0;
    static std::optional<WsPingPayload> fromJson(const WsJson& d);
    bool operator==(const WsPingPayload&) const = default;
};

struct WsNoticePayload {
    QString c;
    static std::optional<WsNoticePayload> fromJson(const WsJson& d);
    bool operator==(const WsNoticePayload&) const = default;
};

struct WsStatsPayload {
    qint64 onl = 0; // players online
    qint64 q = 0;   // players waiting in the match queue
    qint64 ag = 0;  // live games
    qint64 tg = 0;  // games played in total
    static std::optional<WsStatsPayload> fromJson(const WsJson& d);
    bool operator==(const WsStatsPayload&) const = default;
};

struct WsQuickChatMsgPayload {
    QString from;
    QString c;
    static std::optional<WsQuickChatMsgPayload> fromJson(const WsJson& d);
    WsJson toJson() const;
    bool operator==(const WsQuickChatMsgPayload&) const = default;
};

struct WsVersionPayload {
    QString plat;
    static std::optional<WsVersionPayload> fromJson(const WsJson& d);
    bool operator==(const WsVersionPayload&) const = default;
};

// The record of any server message.
using WsServerPayload =
    std::variant<WsEmptyPayload, WsWelcomePayload, WsStatePayload, WsMoveOkPayload,
                 WsMoveRejectPayload, WsOpponentPayload, WsClockPayload, WsEndPayload,
                 WsMatchmakingFoundPayload, WsErrorPayload, WsPingPayload, WsNoticePayload,
                 WsStatsPayload, WsQuickChatMsgPayload, WsVersionPayload>;

namespace WsJsonRead {
// The protocol's integer rule: null or missing is absent; an integer is taken unchanged; a number
// with a fraction is truncated toward zero; any other value is read as decimal text, absent when
// that fails. Values outside the 64-bit range are absent.
std::optional<qint64> asInt64(const WsJson* value);

// The envelope's "i": an integer unchanged, anything else read as decimal text.
std::optional<qint64> messageNumber(const WsJson& value);

QString toQString(const std::string& text);
std::string toStd(const QString& text);
} // namespace WsJsonRead
