/*
 * Runs an offline bot game on the shared GameOnBoard. afterUserMove records the move and detaches
 * scheduleReply, which awaits the engine on a copy of the game. The reply is played only if
 * m_generation has not moved on in the meantime.
 */
#include "features/game/local_bot_game.h"

#include "core/async.h"
#include "features/game/local_bot_helpers.h"

#include <QPointer>

LocalBotGame::LocalBotGame(GameOnBoard& live, QObject* parent) : QObject(parent), m_live(live) {}

void LocalBotGame::start(int level) {
    m_level = level;
    m_engine = AnalysisEngine();
    m_uciMoves.clear();
}

void LocalBotGame::reset() {
    m_level.reset();
    m_engine.reset();
    m_uciMoves.clear();
    ++m_generation;
}

bool LocalBotGame::acceptsUserMove() const {
    return !m_live.result && m_live.game->sideToMove() == chess::White;
}

void LocalBotGame::afterUserMove(const chess::BoardMove& move) {
    m_uciMoves.append(LocalBotHelpers::moveToUci(move));
    m_live.sanMoves = m_live.san.format(m_uciMoves);
    updateEndState();
    if (!m_live.result) async::detached(scheduleReply());
}

bool LocalBotGame::resign() {
    if (m_live.result) return false;
    m_live.result = QStringLiteral("0-1");
    m_live.reason = QStringLiteral("resignation");
    return true;
}

bool LocalBotGame::canTakeBack() const {
    return m_level && !m_live.result && !m_uciMoves.isEmpty();
}

bool LocalBotGame::takeBack() {
    if (!canTakeBack()) return false;
    // Bumped before undoing, so a reply still being computed for the old position is dropped
    // instead of being played on the rewound board.
    ++m_generation;
    // Back to White's turn before the user's last move: one ply while the engine still thinks,
    // two once it has answered.
    const int plies = m_live.game->sideToMove() == chess::White ? 2 : 1;
    for (int i = 0; i < plies && !m_uciMoves.isEmpty(); ++i) {
        m_live.game->undo();
        m_uciMoves.removeLast();
    }
    m_live.sanMoves = m_live.san.format(m_uciMoves);
    m_live.recomputeState();
    return true;
}

void LocalBotGame::updateEndState() {
    if (const auto end = LocalBotHelpers::endStateFor(*m_live.game)) {
        m_live.result = end->result;
        m_live.reason = end->reason;
    }
}

QCoro::Task<void> LocalBotGame::scheduleReply() {
    if (m_live.mode != GameMode::localBot || !m_engine || !m_level) co_return;
    // The engine wait can outlive this object, so self is checked after the await before any
    // member or m_live is touched.
    QPointer<LocalBotGame> self(this);
    // Taken before the await: a reset, dispose, takeBack or newer request during the wait changes
    // m_generation and voids this reply.
    const quint64 generation = ++m_generation;
    std::optional<BotReply> reply;
    try {
        reply = co_await LocalBotHelpers::botUciReply(*m_engine, *m_live.game, *m_level);
    } catch (...) {
        co_return; // the bot does not move, and nothing is shown
    }
    if (!self || m_live.mode != GameMode::localBot || generation != m_generation || m_live.result ||
        !reply)
        co_return;
    // The reply was checked on a copy, so it is played again here on the real game, and a refusal
    // leaves everything unchanged.
    if (!m_live.game->makeMove(reply->uci.toStdString())) co_return;
    m_uciMoves.append(reply->uci);
    m_live.sanMoves = m_live.san.format(m_uciMoves);
    m_live.recomputeState();
    m_live.moveMade(reply->capture ? MoveSoundKind::capture : MoveSoundKind::move);
    updateEndState();
    // Fires after updateEndState, so the screen reads the board and any final result in one
    // update.
    m_live.changed();
}
