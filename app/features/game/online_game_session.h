#pragma once

#include "features/game/game_controller_options.h"
#include "features/game/live_game.h"
#include "services/ws_client.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace services {
class AuthService;
}

// A game played over the realtime connection: matchmaking, the user's moves sent to the
// service and its game states reconciled with the board, clocks, draw offers, quick chat and the
// recovery of a rejected session. The service is the authority; the board shows the user's own
// move at once. Works on the controller's `GameOnBoard` and `GameClock` and owns the realtime
// client.
class OnlineGameSession : public QObject {
    Q_OBJECT

public:
    // `auth` may die first; without it no token is found.
    OnlineGameSession(GameOnBoard& live, GameClock& clock, services::AuthService* auth,
                      const GameControllerOptions& options, QObject* parent = nullptr);
    ~OnlineGameSession() override;

    // Connects with a fresh token and starts the clock ticker; a later `start` or `leave` takes
    // over from one still waiting.
    QCoro::Task<void> start();
    // Closes the connection for a game without it. True when no later start or leave has
    // taken over meanwhile (and the session still exists).
    QCoro::Task<bool> leave();
    // Forgets the game: its id, states, moves, opponent, chat, draw offers and pending move.
    // The matchmaking status, time control and statistics stay.
    void resetGame();
    void dispose();

    bool hasGame() const { return m_gameId && !m_gameId->isEmpty(); }
    void findMatch(int botLevel, const QString& opponentKind, std::optional<qint64> minRating,
                   std::optional<qint64> maxRating, const QString& timeControl);
    void cancelMatchmaking();
    // The user's move, already made on the board from the position `fenBefore`: sent now, or
    // once the connection is back.
    void sendUserMove(const QString& fenBefore, const chess::BoardMove& move);
    void offerDraw();
    void acceptDraw();
    void declineDraw();
    void resign();
    // Calls the game off, unrated; the service allows it until both sides have moved.
    bool canAbort() const;
    void abort();
    void sendQuickChat(const QString& code);
    bool consumeDrawDeclined() { return std::exchange(m_drawDeclinedPending, false); }

    WsClient* wsClient() const { return m_ws.get(); }
    MatchmakingStatus matchmakingStatus() const { return m_matchmakingStatus; }
    const std::optional<QString>& gameId() const { return m_gameId; }
    const std::optional<qint64>& seq() const { return m_seq; }
    const std::optional<QString>& opponentUid() const { return m_opponentUid; }
    const std::optional<int>& opponentRating() const { return m_opponentRating; }
    // The opponent's username as the service names it; "" until it has.
    const QString& opponentName() const { return m_opponentName; }
    const std::optional<QString>& lastCode() const { return m_lastCode; }
    DrawOfferPhase drawOfferPhase() const { return m_drawOfferPhase; }
    bool drawOfferedByMe() const { return m_drawOfferedByMe; }
    const std::optional<WsGameState>& serverState() const { return m_serverState; }
    const std::optional<int>& lastPly() const { return m_lastPly; }
    const QStringList& serverMoves() const { return m_serverMoves; }
    const std::optional<WsStatsPayload>& stats() const { return m_stats; }
    const QString& timeControl() const { return m_timeControl; }
    const QStringList& quickChatMessages() const { return m_quickChat; }
    // The user's move on the board that the service has not confirmed yet, as UCI text.
    std::optional<QString> pendingMoveUci() const;

    static const QStringList& timeControls();
    static const QStringList& opponentKinds();
    static constexpr int kMaxQuickChatMessages = 20;

    // The ply count of a FEN: (full-move number − 1) × 2, plus 1 when Black is to move; none
    // for a text that is not a FEN with a positive full-move number.
    static std::optional<int> plyFromFen(const QString& fen);

signals:
    // The realtime service announced a release for the platform `platform` (may be empty).
    void releaseAnnounced(const QString& platform);

private:
    void subscribe();
    void unsubscribe();
    void onWsEvent(const WsServerEventPtr& event);
    void onWsState(WsConnectionState state);
    void onNotice(const QString& code);
    bool isLeftGame(const QString& gameId) const;
    void trackServerGame(const QString& gameId);
    // The player's side in the tracked game (0 White, 1 Black), as the service names it.
    void takeSide(int side);
    void storeSeq(qint64 seq);
    void sendPendingMove();
    bool keepPendingMove(const WsGameState& state);
    void takeBackPendingMove();
    void applyState(const WsGameState& state, std::optional<qint64> seq);
    void syncBoardFromServer(const QString& fen, const QStringList& moves);
    void appendQuickChat(const QString& code);
    QCoro::Task<void> recoverRejectedSession();

    GameOnBoard& m_live;
    GameClock& m_clock;
    GameControllerOptions m_options;
    std::unique_ptr<WsClient> m_ws;
    QPointer<services::AuthService> m_auth;
    bool m_open = true;
    bool m_recoveryAttempted = false;
    bool m_subscribed = false;
    quint64 m_generation = 0; // each start and leave starts a new one

    MatchmakingStatus m_matchmakingStatus = MatchmakingStatus::idle;
    std::optional<QString> m_gameId;
    std::optional<qint64> m_seq;
    std::optional<QString> m_opponentUid;
    std::optional<int> m_opponentRating;
    QString m_opponentName;
    QStringList m_quickChat;
    std::optional<QString> m_lastCode;
    DrawOfferPhase m_drawOfferPhase = DrawOfferPhase::none;
    bool m_drawOfferedByMe = false;
    bool m_drawDeclinedPending = false;
    std::optional<WsGameState> m_serverState;
    std::optional<int> m_lastPly;
    QStringList m_serverMoves;
    std::optional<WsStatsPayload> m_stats;
    QString m_timeControl = QStringLiteral("3+0");

    // The user's online move that the service has not answered yet. It is shown at once; made
    // or sent while the connection was down, it goes out again once the service has resumed the
    // game at the position it was made in.
    struct PendingMove {
        QString fenBefore;
        QString from;
        QString to;
        std::optional<QString> promotion;
        bool sent = false; // on the connection that is open now
    };
    std::optional<PendingMove> m_pendingMove;
    // The last game that ended. Once the player has left it, nothing about it is taken in.
    std::optional<QString> m_finishedGame;
};
