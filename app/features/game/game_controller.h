#pragma once

#include "chess/board_adapter.h"
#include "features/game/widgets/board_view_state_value.h"
#include "services/analysis_engine_io.h"
#include "services/castling_move_targets.h"
#include "services/san_formatter.h"
#include "services/ws_client.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace services {
class AuthService;
}

enum class GameMode { local, localBot, online };
enum class MatchmakingStatus { idle, searching, matched, cancelled };
enum class DrawOfferPhase { none, incoming, outgoing };
enum class MoveResult { accepted, rejected };
enum class MoveSoundKind { move, capture };
Q_DECLARE_METATYPE(MoveSoundKind)

// The words QML sees for the enumerations: "local", "localBot", "online"; "idle", "searching",
// "matched", "cancelled"; "none", "incoming", "outgoing"; "accepted", "rejected"; "move",
// "capture".
QString wordOf(GameMode mode);
QString wordOf(MatchmakingStatus status);
QString wordOf(DrawOfferPhase phase);
QString wordOf(MoveResult result);
QString wordOf(MoveSoundKind kind);

// Delays, limits and the clock; the defaults are the program's own values.
struct GameControllerOptions {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    WsClientOptions ws;
    Clock clock = [] { return std::chrono::steady_clock::now(); }; // runs the shown clocks
    std::chrono::milliseconds tickInterval{200};                   // redraws of the running clock
    std::chrono::milliseconds firstTokenLimit{5000};               // token for initOnline
    std::chrono::milliseconds reconnectTokenLimit{4000};
    std::chrono::milliseconds connectLimit{8000};
};

// The one game the game screen shows: the only place where the chess rules, the realtime
// connection and the offline bot meet. Created and owned by the game screen's state (it needs
// the session service), so QML cannot create one; views read its properties, which all change
// with `changes`, and act through its invokables.
//
// In QML the enumerations read as their words (see wordOf) and a value that is not there reads
// as null (numbers) or as an empty text (texts).
//
// `changes` and `moveSounds` are delivered after the step that raised them (queued), one
// delivery per emission; nothing is coalesced.
class GameController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the game screen's state.")

    // Mode and matchmaking.
    Q_PROPERTY(QString mode READ modeWord NOTIFY changes)
    Q_PROPERTY(QString matchmakingStatus READ matchmakingStatusWord NOTIFY changes)
    Q_PROPERTY(QString timeControl READ timeControl NOTIFY changes)
    // {onl, q, ag, tg} of the last statistics message, or null.
    Q_PROPERTY(QVariant stats READ statsVariant NOTIFY changes)
    // "disconnected", "connecting", "connected", "reconnecting" or "failed".
    Q_PROPERTY(QString wsState READ wsStateWord NOTIFY changes)
    Q_PROPERTY(int wsStateIndex READ wsStateIndex NOTIFY changes)

    // The game.
    Q_PROPERTY(QString gameId READ gameIdText NOTIFY changes)
    Q_PROPERTY(int playerSide READ playerSide NOTIFY changes) // 0 White, 1 Black
    Q_PROPERTY(QString opponentUid READ opponentUidText NOTIFY changes)
    Q_PROPERTY(bool opponentIsBot READ opponentIsBot NOTIFY changes)
    Q_PROPERTY(QVariant opponentRating READ opponentRatingVariant NOTIFY changes)
    Q_PROPERTY(QVariant playerRating READ playerRatingVariant NOTIFY changes)
    Q_PROPERTY(QVariant botLevel READ botLevelVariant NOTIFY changes)
    Q_PROPERTY(QString lastCode READ lastCodeText NOTIFY changes)
    Q_PROPERTY(QString result READ resultText NOTIFY changes)
    Q_PROPERTY(QString reason READ reasonText NOTIFY changes)
    Q_PROPERTY(bool gameOver READ gameOver NOTIFY changes) // a result is set
    Q_PROPERTY(QString drawOfferPhase READ drawOfferPhaseWord NOTIFY changes)
    Q_PROPERTY(bool drawOfferedByMe READ drawOfferedByMe NOTIFY changes)
    Q_PROPERTY(QStringList sanMoves READ sanMoves NOTIFY changes)
    Q_PROPERTY(QStringList localUciMoves READ localUciMoves NOTIFY changes)
    Q_PROPERTY(QStringList quickChatMessages READ quickChatMessages NOTIFY changes)
    // {fen, turn, moves, cw, cb, st} of the last server state applied, or null.
    Q_PROPERTY(QVariant serverState READ serverStateVariant NOTIFY changes)
    // Displayed clock values in milliseconds, or null; read afresh on every change (the ticker
    // raises one every 200 ms while online).
    Q_PROPERTY(QVariant clockWhiteMs READ clockWhiteVariant NOTIFY changes)
    Q_PROPERTY(QVariant clockBlackMs READ clockBlackVariant NOTIFY changes)
    // "w", "b" or empty: whose clock runs. None runs before both sides have made their first
    // move, nor once the game is over, as on the service.
    Q_PROPERTY(QString clockTurn READ clockTurnText NOTIFY changes)

    // The board view state, already turned when `flipped`: bind the board's `state` to it and its
    // `moves` to `boardMoves`. The properties after `fen` are the same state taken apart.
    Q_PROPERTY(BoardViewStateValue state READ stateValue NOTIFY changes)
    Q_PROPERTY(bool flipped READ flipped NOTIFY changes)
    Q_PROPERTY(QString fen READ fen NOTIFY changes)
    // 64 entries from a8 to h1: the piece as its FEN letter ("K" White king, "p" Black pawn) or
    // an empty text.
    Q_PROPERTY(QStringList boardSquares READ boardSquares NOTIFY changes)
    Q_PROPERTY(int orientation READ orientation NOTIFY changes) // side at the bottom: 0 / 1
    Q_PROPERTY(int sideToMove READ sideToMove NOTIFY changes)
    Q_PROPERTY(int lastMoveFrom READ lastMoveFrom NOTIFY changes) // -1 when none
    Q_PROPERTY(int lastMoveTo READ lastMoveTo NOTIFY changes)     // -1 when none
    Q_PROPERTY(int checkSquare READ checkSquare NOTIFY changes)   // -1 when none
    Q_PROPERTY(bool checkmate READ checkmate NOTIFY changes)
    // "ourTurn", "theirTurn", "finished" or "observing".
    Q_PROPERTY(QString playState READ playStateWord NOTIFY changes)
    // The moves offered to the board: [{from, to, promotion}], king-onto-rook castlings included.
    Q_PROPERTY(QVariantList boardMoves READ boardMovesVariant NOTIFY changes)
    Q_PROPERTY(bool movesArePremoves READ movesArePremoves NOTIFY changes)

public:
    static const QStringList& timeControls();
    static const QStringList& opponentKinds();
    static const QStringList& quickChatCodes();
    static constexpr int kMaxQuickChatMessages = 20;

    // Sets the initial values, makes the realtime client (with a token provider over `auth`)
    // and resets the game. `auth` may die first; without it no token is found.
    explicit GameController(services::AuthService* auth, GameControllerOptions options = {},
                            QObject* parent = nullptr);
    ~GameController() override;

    // ---- Operations ----

    // Starts an online session: connects with a fresh token and starts the clock ticker.
    QCoro::Task<void> initOnline();
    // Starts a bot game at `level` (kept as chosen; the engine limits it to 1–7).
    QCoro::Task<void> initLocalBot(int level);
    // The same two for QML, started without waiting.
    Q_INVOKABLE void startOnline();
    Q_INVOKABLE void startLocalBot(int level);

    // Returns the per-game fields to their initial values. Emits no change.
    Q_INVOKABLE void reset();

    // Asks the service for a game. `minRating`/`maxRating` are numbers or null/undefined.
    Q_INVOKABLE void findMatch(int botLevel, const QString& opponentKind, const QVariant& minRating,
                               const QVariant& maxRating, const QString& timeControl);
    Q_INVOKABLE void cancelMatchmaking();

    MoveResult onMove(const chess::BoardMove& move);
    // For QML: squares 0..63, the promotion piece letter or empty; "accepted" or "rejected".
    Q_INVOKABLE QString onMove(int from, int to, const QString& promotion = {});

    Q_INVOKABLE void offerDraw();
    Q_INVOKABLE void acceptDraw();
    Q_INVOKABLE void declineDraw();
    Q_INVOKABLE void resign();
    Q_INVOKABLE void toggleFlip();
    Q_INVOKABLE void sendQuickChat(const QString& code);
    void setPlayerRating(std::optional<int> rating);
    Q_INVOKABLE void setPlayerRating(int rating) { setPlayerRating(std::optional<int>(rating)); }
    // True once after the service declined the user's draw offer.
    Q_INVOKABLE bool consumeDrawDeclined();

    QList<CastlingHint> castlingHintsFor(std::optional<int> selectedSquare) const;
    // For QML: [{square, kind}] with kind "rookTarget" or "kingLanding"; -1 for no selection.
    Q_INVOKABLE QVariantList castlingHints(int selectedSquare) const;

    // Stops the ticker and the realtime client; no signal is emitted afterwards.
    Q_INVOKABLE void dispose();

    // ---- Read-only state ----

    GameMode mode() const { return m_mode; }
    MatchmakingStatus matchmakingStatus() const { return m_matchmakingStatus; }
    bool flipped() const { return m_flipped; }
    const std::optional<QString>& gameId() const { return m_gameId; }
    const std::optional<qint64>& seq() const { return m_seq; }
    int playerSide() const { return m_playerSide; }
    const std::optional<QString>& opponentUid() const { return m_opponentUid; }
    bool opponentIsBot() const { return m_opponentUid == QStringLiteral("bot"); }
    const std::optional<int>& opponentRating() const { return m_opponentRating; }
    const std::optional<int>& playerRating() const { return m_playerRating; }
    const std::optional<QString>& lastCode() const { return m_lastCode; }
    const std::optional<QString>& result() const { return m_result; }
    const std::optional<QString>& reason() const { return m_reason; }
    DrawOfferPhase drawOfferPhase() const { return m_drawOfferPhase; }
    bool drawOfferedByMe() const { return m_drawOfferedByMe; }
    const std::optional<WsGameState>& serverState() const { return m_serverState; }
    const std::optional<int>& lastPly() const { return m_lastPly; }
    const QStringList& serverMoves() const { return m_serverMoves; }
    const std::optional<WsStatsPayload>& stats() const { return m_stats; }
    QStringList sanMoves() const { return m_sanMoves; }
    QString timeControl() const { return m_timeControl; }
    QStringList localUciMoves() const { return m_localUciMoves; }
    QStringList quickChatMessages() const { return m_quickChat; }
    const std::optional<int>& botLevel() const { return m_botLevel; }
    std::optional<qint64> clockWhiteMs() const;
    std::optional<qint64> clockBlackMs() const;
    WsConnectionState wsState() const;
    // The board view state for `playerSide`, turned when `flipped`.
    chess::BoardViewState state() const;
    std::vector<chess::BoardMove> boardMovesList() const;
    const chess::Game& game() const { return *m_game; }
    WsClient* wsClient() const { return m_ws.get(); }

    // The ply count of a FEN: (full-move number − 1) × 2, plus 1 when Black is to move; none
    // for a text that is not a FEN with a positive full-move number.
    static std::optional<int> plyFromFen(const QString& fen);

signals:
    // Something changed; read the properties again.
    void changes();
    // A move was made on the board that deserves a sound.
    void moveSounds(MoveSoundKind kind);

private:
    // QML readers.
    QString modeWord() const { return wordOf(m_mode); }
    QString matchmakingStatusWord() const { return wordOf(m_matchmakingStatus); }
    QVariant statsVariant() const;
    QString wsStateWord() const;
    int wsStateIndex() const { return static_cast<int>(wsState()); }
    QString gameIdText() const { return m_gameId.value_or(QString()); }
    QString opponentUidText() const { return m_opponentUid.value_or(QString()); }
    QVariant opponentRatingVariant() const;
    QVariant playerRatingVariant() const;
    QVariant botLevelVariant() const;
    QString lastCodeText() const { return m_lastCode.value_or(QString()); }
    QString resultText() const { return m_result.value_or(QString()); }
    QString reasonText() const { return m_reason.value_or(QString()); }
    bool gameOver() const { return m_result.has_value(); }
    QString drawOfferPhaseWord() const { return wordOf(m_drawOfferPhase); }
    QVariant serverStateVariant() const;
    QVariant clockWhiteVariant() const;
    QVariant clockBlackVariant() const;
    QString clockTurnText() const { return m_clockTurn.value_or(QString()); }
    BoardViewStateValue stateValue() const { return BoardViewStateValue(state()); }
    QString fen() const;
    QStringList boardSquares() const;
    int orientation() const;
    int sideToMove() const;
    int lastMoveFrom() const;
    int lastMoveTo() const;
    int checkSquare() const;
    bool checkmate() const;
    QString playStateWord() const;
    QVariantList boardMovesVariant() const;
    bool movesArePremoves() const;

    // Steps.
    void emitChange();
    void emitMoveSound(MoveSoundKind kind);
    void recomputeState();
    void subscribe();
    void unsubscribe();
    void startTicker();
    void stopTicker();
    void onWsEvent(const WsServerEventPtr& event);
    void onWsState(WsConnectionState state);
    bool isLeftGame(const QString& gameId) const;
    void sendPendingMove();
    bool keepPendingMove(const WsGameState& state);
    void takeBackPendingMove();
    void onNotice(const QString& code);
    void trackServerGame(const QString& gameId);
    // The player's side in the tracked game (0 White, 1 Black), as the service names it.
    void takeSide(int side);
    void applyState(const WsGameState& state, std::optional<qint64> seq);
    void syncBoardFromServer(const QString& fen, const QStringList& moves);
    void storeClocks(std::optional<qint64> white, std::optional<qint64> black,
                     std::optional<QString> turn);
    std::optional<qint64> displayedClock(const std::optional<qint64>& value,
                                         const QString& letter) const;
    void appendQuickChat(const QString& code);
    void storeSeq(qint64 seq);
    void updateLocalBotEndState();
    QCoro::Task<void> scheduleLocalBotReply();
    QCoro::Task<void> recoverRejectedSession();

    GameControllerOptions m_options;
    std::unique_ptr<WsClient> m_ws;
    QPointer<services::AuthService> m_auth;
    bool m_recoveryAttempted = false;
    bool m_subscribed = false;
    QTimer m_ticker;
    bool m_streamsOpen = true;
    quint64 m_onlineGeneration = 0; // each initOnline and initLocalBot starts a new one

    std::shared_ptr<chess::Game> m_game;
    chess::BoardViewState m_state;
    int m_playerSide = 0;
    GameMode m_mode = GameMode::local;
    MatchmakingStatus m_matchmakingStatus = MatchmakingStatus::idle;
    bool m_flipped = false;
    std::optional<QString> m_gameId;
    std::optional<qint64> m_seq;
    std::optional<QString> m_opponentUid;
    std::optional<int> m_opponentRating;
    std::optional<int> m_playerRating;
    QStringList m_quickChat;
    std::optional<QString> m_lastCode;
    std::optional<QString> m_result;
    std::optional<QString> m_reason;
    DrawOfferPhase m_drawOfferPhase = DrawOfferPhase::none;
    bool m_drawOfferedByMe = false;
    bool m_drawDeclinedPending = false;
    std::optional<WsGameState> m_serverState;
    std::optional<int> m_lastPly;
    QStringList m_serverMoves;
    std::optional<WsStatsPayload> m_stats;
    SanFormatter m_san;
    QStringList m_sanMoves;
    QString m_timeControl = QStringLiteral("3+0");
    QStringList m_localUciMoves;
    std::optional<int> m_botLevel;
    std::optional<AnalysisEngine> m_engine;
    quint64 m_botGeneration = 0;
    std::optional<qint64> m_clockWhite;
    std::optional<qint64> m_clockBlack;
    std::optional<std::chrono::steady_clock::time_point> m_clockSync;
    std::optional<QString> m_clockTurn;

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
