#pragma once

#include "chess/board_adapter.h"
#include "features/game/game_clock.h"
#include "features/game/game_controller_options.h"
#include "features/game/game_enums.h"
#include "features/game/live_game.h"
#include "features/game/low_time_warning.h"
#include "services/castling_move_targets.h"
#include "services/position_viewer.h"
#include "services/ws_client.h"
#include "widgets/board/board_view_state_value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace services {
class AuthService;
}

class LocalBotGame;
class OnlineGameSession;

// The one game the game screen shows: the only place where the chess rules, the realtime
// connection and the offline bot meet, and the face QML sees of them. The online part
// (`OnlineGameSession`), the bot part (`LocalBotGame`) and the clocks (`GameClock`) work on the
// shared `GameOnBoard`; this class starts them, routes the user's actions by mode and reads them
// out for the views. Created and owned by the game screen's state (it needs the session service),
// so QML cannot create one; views read its properties, which all change with `changes`, and act
// through its invokables.
//
// In QML the enumerations read as their words (see wordOf) and a value that is not there reads
// as null (numbers) or as an empty text (texts).
//
// `changes`, `moveSounds` and `lowTimeWarning` are delivered after the step that raised them
// (queued), one delivery per emission; nothing is coalesced.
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
    // Online, until both sides have moved: the game may be called off, unrated.
    Q_PROPERTY(bool canAbort READ canAbort NOTIFY changes)
    // Against the offline bot, while the game goes on and the user has moved.
    Q_PROPERTY(bool canTakeBack READ canTakeBack NOTIFY changes)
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

    // Looking back: the board shows the position after `viewedPly` moves of the move list
    // instead of the live one (-1: the live position). The game itself goes on unchanged.
    Q_PROPERTY(int viewedPly READ viewedPlyValue NOTIFY changes)
    Q_PROPERTY(bool viewingHistory READ viewingHistory NOTIFY changes)

public:
    static const QStringList& timeControls();
    static const QStringList& opponentKinds();
    static const QStringList& quickChatCodes();
    static constexpr int kMaxQuickChatMessages = 20; // the newest kept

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
    // Online: asks the service to call the game off; its end message ends it. Else nothing.
    Q_INVOKABLE void abort();
    // Bot game: back to the position before the user's last move; a reply still on its way is
    // dropped. Else nothing.
    Q_INVOKABLE void takeBack();
    Q_INVOKABLE void toggleFlip();
    Q_INVOKABLE void sendQuickChat(const QString& code);
    void setPlayerRating(std::optional<int> rating);
    Q_INVOKABLE void setPlayerRating(int rating) { setPlayerRating(std::optional<int>(rating)); }
    // True once after the service declined the user's draw offer.
    Q_INVOKABLE bool consumeDrawDeclined();

    // Shows the position after `ply` moves of the move list; the last one or beyond is the live
    // position. A move made while looking back first brings the live position back.
    Q_INVOKABLE void viewPly(int ply);
    Q_INVOKABLE void viewBack();    // one ply back (from the live position: the one before)
    Q_INVOKABLE void viewForward(); // one ply on; past the last move is the live position
    Q_INVOKABLE void viewStart();   // the start position
    Q_INVOKABLE void viewLive();    // back to the game

    QList<CastlingHint> castlingHintsFor(std::optional<int> selectedSquare) const;
    // For QML: [{square, kind}] with kind "rookTarget" or "kingLanding"; -1 for no selection.
    Q_INVOKABLE QVariantList castlingHints(int selectedSquare) const;

    // Stops the ticker and the realtime client; no signal is emitted afterwards.
    Q_INVOKABLE void dispose();

    // ---- Read-only state ----

    GameMode mode() const { return m_live.mode; }
    MatchmakingStatus matchmakingStatus() const;
    bool flipped() const { return m_flipped; }
    const std::optional<QString>& gameId() const;
    const std::optional<qint64>& seq() const;
    int playerSide() const { return m_live.playerSide; }
    const std::optional<QString>& opponentUid() const;
    bool opponentIsBot() const { return opponentUid() == QStringLiteral("bot"); }
    const std::optional<int>& opponentRating() const;
    const QString& opponentName() const;
    const std::optional<int>& playerRating() const { return m_playerRating; }
    const std::optional<QString>& lastCode() const;
    const std::optional<QString>& result() const { return m_live.result; }
    const std::optional<QString>& reason() const { return m_live.reason; }
    DrawOfferPhase drawOfferPhase() const;
    bool canAbort() const;
    bool canTakeBack() const;
    bool drawOfferedByMe() const;
    const std::optional<WsGameState>& serverState() const;
    const std::optional<int>& lastPly() const;
    const QStringList& serverMoves() const;
    const std::optional<WsStatsPayload>& stats() const;
    QStringList sanMoves() const { return m_live.sanMoves; }
    QString timeControl() const;
    QStringList localUciMoves() const;
    QStringList quickChatMessages() const;
    const std::optional<int>& botLevel() const;
    std::optional<qint64> clockWhiteMs() const { return m_clock.whiteMs(); }
    std::optional<qint64> clockBlackMs() const { return m_clock.blackMs(); }
    WsConnectionState wsState() const;
    // The board view state for `playerSide`, turned when `flipped`: the position looked back at
    // while `viewedPly` is set, else the live one.
    chess::BoardViewState state() const;
    const std::optional<int>& viewedPly() const { return m_viewedPly; }
    bool viewingHistory() const { return m_viewedPly.has_value(); }
    // The FEN of the position the board shows.
    QString shownFen() const;
    // Every move of the game so far as UCI text, in the order of `sanMoves`.
    QStringList playedUciMoves() const;
    std::vector<chess::BoardMove> boardMovesList() const;
    const chess::Game& game() const { return *m_live.game; }
    WsClient* wsClient() const;

    // The ply count of a FEN: (full-move number − 1) × 2, plus 1 when Black is to move; none
    // for a text that is not a FEN with a positive full-move number.
    static std::optional<int> plyFromFen(const QString& fen);

signals:
    // Something changed; read the properties again.
    void changes();
    // A move was made on the board that deserves a sound.
    void moveSounds(MoveSoundKind kind);
    // Online, once per game: the user's own clock has fallen below a tenth of the base time or
    // ten seconds, whichever is less.
    void lowTimeWarning();
    // The realtime service announced a release for the platform `platform` (may be empty);
    // whether it concerns this program is the updater's to decide.
    void releaseAnnounced(const QString& platform);

private:
    // QML readers.
    QString modeWord() const { return wordOf(m_live.mode); }
    QString matchmakingStatusWord() const { return wordOf(matchmakingStatus()); }
    QVariant statsVariant() const;
    QString wsStateWord() const;
    int wsStateIndex() const { return static_cast<int>(wsState()); }
    QString gameIdText() const { return gameId().value_or(QString()); }
    QString opponentUidText() const { return opponentUid().value_or(QString()); }
    QVariant opponentRatingVariant() const;
    QVariant playerRatingVariant() const;
    QVariant botLevelVariant() const;
    QString lastCodeText() const { return lastCode().value_or(QString()); }
    QString resultText() const { return m_live.result.value_or(QString()); }
    QString reasonText() const { return m_live.reason.value_or(QString()); }
    bool gameOver() const { return m_live.result.has_value(); }
    QString drawOfferPhaseWord() const { return wordOf(drawOfferPhase()); }
    QVariant serverStateVariant() const;
    QVariant clockWhiteVariant() const;
    QVariant clockBlackVariant() const;
    QString clockTurnText() const { return m_clock.turn().value_or(QString()); }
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

    void emitChange();
    void emitMoveSound(MoveSoundKind kind);
    void checkLowTime();
    int viewedPlyValue() const { return m_viewedPly.value_or(-1); }
    // The live board state or the one looked back at, before the result and the turn apply.
    chess::BoardViewState shownState() const;

    GameControllerOptions m_options;
    GameOnBoard m_live;
    GameClock m_clock;
    LowTimeWarning m_lowTime;
    bool m_streamsOpen = true;
    bool m_flipped = false;
    std::optional<int> m_playerRating;
    std::optional<int> m_viewedPly;
    mutable PositionViewer m_viewer; // fed with the played moves when looked at
    // Declared after what they work on, so that they go first.
    std::unique_ptr<OnlineGameSession> m_online;
    std::unique_ptr<LocalBotGame> m_bot;
};
