#include "online_games.h"

#include "soak_ledger.h"
#include "soak_player.h"
#include "soak_wait.h"

#include <QDeadlineTimer>
#include <chess/game.h>

using namespace std::chrono_literals;

namespace {

// Where a side stops: it plays on to the end, resigns at its turn once `plies` moves stand on
// the board, or only pauses there (returning with the game still running).
enum class Stop { atEnd, resign, pause };

// The longest a game may take: both clocks run out (the service's clock runs ten times faster),
// and a margin for reconnects after the service restarts.
constexpr auto kGameLimit = 90s;

// A game called off before both sides moved is kept nowhere: when that happened while the player
// was away and the service restarted meanwhile, the service can only answer that the game has
// finished, and the screen says so.
bool calledOffWhileAway(const GameController& c) {
    return !c.result() && c.serverMoves().size() < 2 &&
           c.property("lastCode").toString() == QLatin1String("game_over");
}

bool over(const GameController& c) {
    return c.result().has_value() || calledOffWhileAway(c);
}

bool myTurn(const GameController& c) {
    const auto confirmed = c.serverMoves().size();
    // Not while a move of ours waits for the service's word.
    if (static_cast<qsizetype>(c.game().moves().size()) != confirmed) return false;
    return static_cast<int>(confirmed % 2) == c.playerSide();
}

QCoro::Task<void> playSide(SoakPlayer& me, GameController& c, Stop stop, int plies,
                           QDeadlineTimer deadline) {
    while (!over(c) && !deadline.hasExpired()) {
        co_await async::sleep(std::chrono::milliseconds(20 + me.random()() % 80));
        if (over(c) || c.wsState() != WsConnectionState::connected || !myTurn(c)) continue;
        if (c.serverMoves().size() >= plies) {
            if (stop == Stop::pause) co_return;
            if (stop == Stop::resign) {
                c.resign();
                co_await waitUntil([&c] { return over(c); }, 5s);
                continue;
            }
        }
        if (const auto move = me.pickMove(c.game())) c.onMove(*move);
    }
}

void record(SoakLedger& ledger, const SoakPlayer& player, const GameController& c,
            const QString& opponent, int botLevel, bool opponentDeleted) {
    FinishedOnlineGame game;
    game.gameId = c.gameId().value_or(QString());
    game.player = player.name();
    game.userId = player.expectedUserId();
    game.opponent = opponent;
    game.playerSide = c.playerSide();
    game.botLevel = botLevel;
    game.result = c.result().value_or(QStringLiteral("*"));
    game.moves = c.serverMoves();
    game.opponentDeletedAccount = opponentDeleted;
    ledger.onlineGames.push_back(game);
}

bool matched(const GameController& c) {
    return c.gameId().has_value();
}

// What a player's game screen shows of a game that did not end, for the failure report.
QString stateOf(const GameController& c) {
    const WsClient* ws = c.wsClient();
    return QStringLiteral("; the screen: connection %1, %2 plies confirmed, %3 on the board, "
                          "playing %4, clocks %5/%6 ms, last code \"%7\", resuming \"%8\" "
                          "after state %9")
        .arg(c.property("wsState").toString())
        .arg(c.serverMoves().size())
        .arg(c.game().moves().size())
        .arg(c.playerSide() == 0 ? QStringLiteral("White") : QStringLiteral("Black"))
        .arg(c.property("clockWhiteMs").toString(), c.property("clockBlackMs").toString(),
             c.property("lastCode").toString(), ws->trackedGame().value_or(QString()))
        .arg(ws->lastSequence().value_or(-1));
}

} // namespace

QCoro::Task<void> playPairGame(SoakPlayer& a, SoakPlayer& b, QString timeControl,
                               bool bDeletesAccount, SoakLedger& ledger) {
    auto ca = co_await a.openGameScreen();
    auto cb = co_await b.openGameScreen();
    if (!ca || !cb) {
        ledger.count(QStringLiteral("game screens without a connection"));
        if (ca) ca->dispose();
        if (cb) cb->dispose();
        co_return;
    }
    GameController* pa = ca.get();
    GameController* pb = cb.get();
    const auto seek = [&] {
        pa->findMatch(0, QStringLiteral("human"), {}, {}, timeControl);
        pb->findMatch(0, QStringLiteral("human"), {}, {}, timeControl);
    };
    seek();
    const auto paired = [pa, pb] { return pa->gameId() && pa->gameId() == pb->gameId(); };
    // A restart of the service forgets the queue: seek again once.
    if (!co_await waitUntil(paired, 8s)) {
        seek();
        co_await waitUntil(paired, 8s);
    }
    if (!paired()) {
        ledger.count(QStringLiteral("pairings missed"));
        pa->dispose();
        pb->dispose();
        co_return;
    }
    ledger.count(QStringLiteral("online games started"));
    const QDeadlineTimer deadline(kGameLimit);
    const int plies = 4 + static_cast<int>(a.random()() % 24);
    bool deleted = false;
    if (bDeletesAccount) {
        auto aPlays = playSide(a, *pa, Stop::atEnd, 0, deadline);
        co_await playSide(b, *pb, Stop::pause, plies, deadline);
        if (!over(*pb)) deleted = co_await b.deleteAccount();
        if (deleted)
            pb->dispose(); // the App leaves the game screen after a deletion
        else
            co_await playSide(b, *pb, Stop::resign, 0, deadline); // back to the game: it resigns
        co_await std::move(aPlays);
    } else {
        // One of them resigns after a while; the other plays on until the end.
        const bool aResigns = a.random()() % 2 == 0;
        auto aPlays = playSide(a, *pa, aResigns ? Stop::resign : Stop::atEnd, plies, deadline);
        auto bPlays = playSide(b, *pb, aResigns ? Stop::atEnd : Stop::resign, plies, deadline);
        co_await std::move(aPlays);
        co_await std::move(bPlays);
    }
    for (auto [me, c, other] : {std::tuple{&a, pa, &b}, std::tuple{&b, pb, &a}}) {
        if (c == pb && deleted) continue;
        if (over(*c)) {
            record(ledger, *me, *c, other->name(), 0, deleted && c == pa);
        } else {
            ledger.fail(me->name(), QStringLiteral("game ended"),
                        QStringLiteral("game %1 against %2 did not end within %3 s%4%5")
                            .arg(c->gameId().value_or(QString()), other->name())
                            .arg(kGameLimit.count())
                            .arg(deleted ? QStringLiteral(" after the opponent deleted the account")
                                         : QString(),
                                 stateOf(*c)));
        }
    }
    if (over(*pa)) ledger.count(QStringLiteral("online games finished"));
    pa->dispose();
    pb->dispose();
}

QCoro::Task<void> playBotGame(SoakPlayer& player, int level, QString timeControl,
                              SoakLedger& ledger) {
    auto controller = co_await player.openGameScreen();
    if (!controller) {
        ledger.count(QStringLiteral("game screens without a connection"));
        co_return;
    }
    GameController* c = controller.get();
    c->findMatch(level, QStringLiteral("bot"), {}, {}, timeControl);
    if (!co_await waitUntil([c] { return matched(*c); }, 8s)) {
        c->findMatch(level, QStringLiteral("bot"), {}, {}, timeControl);
        co_await waitUntil([c] { return matched(*c); }, 8s);
    }
    if (!matched(*c)) {
        ledger.count(QStringLiteral("pairings missed"));
        c->dispose();
        co_return;
    }
    ledger.count(QStringLiteral("bot games started"));
    const int plies = 8 + static_cast<int>(player.random()() % 24);
    co_await playSide(player, *c, Stop::resign, plies, QDeadlineTimer(kGameLimit));
    if (over(*c)) {
        record(ledger, player, *c, QStringLiteral("bot"), level, false);
        ledger.count(QStringLiteral("bot games finished"));
    } else {
        ledger.fail(player.name(), QStringLiteral("game ended"),
                    QStringLiteral("bot game %1 did not end within %2 s%3")
                        .arg(c->gameId().value_or(QString()))
                        .arg(kGameLimit.count())
                        .arg(stateOf(*c)));
    }
    c->dispose();
}
