/*
 * Works out when and for how long the bot searches in each live game, and hands the engine's
 * answer back to the games' owner through the play hook. scheduleMove starts at most one search
 * per game, and m_thinking records which games have one under way. The search budget is built from
 * the bot's time left, its increment, the pool's expected wait and the level's own budget. On
 * quick time controls a short pause is added before the move is handed on. hasRoomFor asks the
 * engine pool whether every current bot seat, plus one more game, can still be served.
 */
#include "realtime/bot_driver.h"

#include "bot/bot_clock.h"
#include "realtime/live_game.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_options.h"

#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

// The pool is built from the configured thread count and engine library; the hooks are moved in
// and called later by hasRoomFor and the scheduled callbacks.
BotDriver::BotDriver(const RealtimeClock& clock, const RealtimeOptions& options, Hooks hooks,
                     QObject* parent)
    : QObject(parent), m_clock(clock), m_engine(options.botThreads, options.engineLibrary),
      m_hooks(std::move(hooks)) {}

// Base time and increment go through the realtime clock's scaling, so the allowance is on the same
// scale as the running clocks; a zero or negative increment counts as zero.
EnginePool::Demand BotDriver::demandOf(const TimeControl& timeControl, int level) const {
    const qint64 increment =
        timeControl.incrementMs > 0 ? m_clock.scaled(timeControl.incrementMs) : 0;
    return EnginePool::Demand{
        level, BotClock::moveAllowanceMs(m_clock.scaled(timeControl.baseMs), increment)};
}

bool BotDriver::hasRoomFor(const TimeControl& timeControl, int level) const {
    // The prospective game is listed with every seat the seats hook reports, so the pool judges
    // the total load including the new game.
    std::vector<EnginePool::Demand> games{demandOf(timeControl, level)};
    for (const Seat& seat : m_hooks.seats())
        games.push_back(demandOf(seat.timeControl, seat.level));
    return m_engine.hasRoomFor(games);
}

void BotDriver::scheduleMove(const LiveGame& game) {
    const LiveSeat& bot = game.seat(game.sideToMove());
    // Returns when the side to move is not the bot, the game is over or paused, or a search for
    // this game is already running; the id stays in m_thinking until the move is handed over.
    if (!bot.isBot() || game.isOver() || game.isPaused() || m_thinking.contains(game.id())) return;
    m_thinking.insert(game.id());
    // The time the bot has for this move: its clock, or the first-move limit while no clock runs.
    const qint64 startedMs = m_clock.nowMs();
    const auto deadline = game.deadlineMs();
    // With a deadline, the time left is the deadline minus now, clamped at zero (deadline 10 000,
    // now 12 000 gives 0); without one it is the mover's own clock.
    const qint64 left = deadline ? std::max<qint64>(0, *deadline - startedMs)
                                 : game.remainingMs(game.sideToMove(), startedMs);
    const qint64 increment =
        game.timeControl().incrementMs > 0 ? m_clock.scaled(game.timeControl().incrementMs) : 0;
    const qint64 budgetMs = BotClock::searchBudgetMs(BotClock::moveAllowanceMs(left, increment),
                                                     m_engine.expectedWaitMs(),
                                                     EnginePool::levelBudgetMs(bot.botLevel));
    // A person does not answer in an instant either: on quick time controls the bot takes a
    // moment, shorter the less time it has.
    qint64 pauseMs = 0;
    // The raw pause is 300 to 1199 ms, scaled, then capped at a fortieth of the time left: with 4
    // 000 ms left the cap is 100 ms.
    if (game.timeControl().category() == QLatin1String("bullet") ||
        game.timeControl().category() == QLatin1String("blitz"))
        pauseMs = std::min<qint64>(m_clock.scaled(300 + QRandomGenerator::global()->bounded(900)),
                                   left / 40);
    // The id and ply are copied into the callbacks, so nothing later reads the game object; the
    // ply lets playBotMove drop an answer for a position that has moved on.
    const QString id = game.id();
    const int ply = game.ply();
    m_engine.bestMove(game.game().fen(), bot.botLevel, budgetMs,
                      [this, id, ply, pauseMs, startedMs](std::optional<std::string> uci) {
                          // The pause counts from the start of the search: a 500 ms pause after a
                          // 350 ms search waits 150 ms more, and a search longer than the pause
                          // waits 0.
                          const qint64 wait =
                              std::max<qint64>(0, startedMs + pauseMs - m_clock.nowMs());
                          QTimer::singleShot(static_cast<int>(wait), this, [this, id, ply, uci] {
                              // The id leaves m_thinking only when the move is handed over, so no
                              // second search starts during the pause.
                              m_thinking.remove(id);
                              m_hooks.play(id, ply, uci);
                          });
                      });
}
