/*
 * Checks, at the end of a soak day, what each player saw against what the service and the App
 * hold. checkPlayers renews each player's session and reads the user id from the token. It then
 * pages through the REST history, checks it against the ledger's finished online and offline
 * games, and compares the chosen settings with the service's preferences. It also expects the
 * offline queue to be empty. Once every player is done it compares the two sides of each human
 * game. checkBotMoves replays bot games against the engine, and checkMemory looks for growth in
 * the client and in each service process over the later part of the day.
 */
#include "soak_checks.h"

#include "core/async.h"
#include "services/offline_game_queue.h"
#include "services/settings/secure_settings_storage.h"
#include "soak_ledger.h"
#include "soak_player.h"
#include "support/engine_oracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <algorithm>
#include <chess/game.h>
#include <limits>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace {

// A GET of the service's REST interface with the player's token; an empty object on failure.
QCoro::Task<QJsonObject> getJson(QNetworkAccessManager& network, QString url, QString token) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Waits at most 10 s for finished; a reply still running after that is treated as a failure
    // below.
    if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished, 10s);
    // Callers see failure as an object without the keys they need, for example no "games" key.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) co_return QJsonObject();
    co_return QJsonDocument::fromJson(reply->readAll()).object();
}

// Every game of the player, read a page at a time as the History screen reads it; nothing when
// a page cannot be read.
QCoro::Task<std::optional<QJsonArray>> wholeHistory(QNetworkAccessManager& network, QString apiBase,
                                                    QString token) {
    QJsonArray all;
    QString before;
    for (;;) {
        QString url = apiBase + QStringLiteral("/api/v1/me/games?limit=100");
        // Each later page starts after the id of the last game on the previous page, so pages
        // follow on without overlap.
        if (!before.isEmpty()) url += QStringLiteral("&before=") + before;
        const QJsonObject page = co_await getJson(network, url, token);
        // One unreadable page voids the whole history rather than returning part of it.
        if (!page.contains(QStringLiteral("games"))) co_return std::nullopt;
        const QJsonArray games = page.value(QStringLiteral("games")).toArray();
        for (const QJsonValue& game : games)
            all.append(game);
        // A page of fewer than 100 games is the last. With 250 games the pages hold 100, 100 and
        // 50. With exactly 200, a third request returns no games and ends the loop.
        if (games.size() < 100) co_return all;
        before = games.last().toObject().value(QStringLiteral("id")).toString();
    }
}

QString resultFor(const FinishedOnlineGame& game) {
    if (game.result == QLatin1String("1/2-1/2")) return QStringLiteral("draw");
    const bool whiteWon = game.result == QLatin1String("1-0");
    // Maps the ledger's PGN-style result to the player's view. For "0-1" seen as side 1, whiteWon
    // is false and playerSide == 0 is false, so they are equal: "win". This is only used for games
    // with a result other than "*".
    return (whiteWon == (game.playerSide == 0)) ? QStringLiteral("win") : QStringLiteral("loss");
}

void checkHistory(const SoakPlayer& player, const QJsonArray& history, SoakLedger& ledger) {
    // seen counts how often each id appears, so duplicates are visible. entries keeps one entry
    // per id for the field checks.
    QHash<QString, int> seen;
    QHash<QString, QJsonObject> entries;
    for (const QJsonValue& value : history) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        ++seen[id];
        entries.insert(id, entry);
    }
    QSet<QString> online;
    for (const FinishedOnlineGame& game : ledger.onlineGames) {
        if (game.player != player.name()) continue;
        // Every game the player recorded is added, including those of a deleted account. This
        // keeps them out of the offline count below.
        online.insert(game.gameId);
        if (game.userId != player.expectedUserId()) continue; // an account it deleted
        const QString opponent =
            game.opponent + (game.opponentDeletedAccount ? QStringLiteral(", who then deleted "
                                                                          "the account")
                                                         : QString());
        // A game called off before both sides moved is unrated and kept nowhere.
        const int expected = game.result == QLatin1String("*") ? 0 : 1;
        const int times = seen.value(game.gameId);
        if (times != expected) {
            ledger.fail(player.name(), QStringLiteral("finished game in history once"),
                        QStringLiteral("game %1 against %2 (%3 after %4 moves) is in the history "
                                       "%5 times")
                            .arg(game.gameId, opponent, game.result)
                            .arg(game.moves.size())
                            .arg(times));
            // A missing or duplicated game is reported once, and its fields are not checked.
            continue;
        }
        if (expected == 0) continue;
        const QJsonObject entry = entries.value(game.gameId);
        if (entry.value(QStringLiteral("result")).toString() != resultFor(game))
            ledger.fail(player.name(), QStringLiteral("result in history"),
                        QStringLiteral("game %1: saw %2 (%3), the history says %4")
                            .arg(game.gameId, game.result, resultFor(game),
                                 entry.value(QStringLiteral("result")).toString()));
        const QJsonValue before = entry.value(QStringLiteral("rating_before"));
        const QJsonValue after = entry.value(QStringLiteral("rating_after"));
        const QJsonValue delta = entry.value(QStringLiteral("rating_delta"));
        // Only checked when all three are numbers, with 1.0 of slack for rounding. For example,
        // 1500 → 1512 with a change of 12 passes, but a change of 10 fails.
        if (before.isDouble() && after.isDouble() && delta.isDouble() &&
            qAbs(after.toDouble() - before.toDouble() - delta.toDouble()) > 1.0)
            ledger.fail(player.name(), QStringLiteral("ratings add up"),
                        QStringLiteral("game %1: %2 → %3 with a change of %4")
                            .arg(game.gameId)
                            .arg(before.toDouble())
                            .arg(after.toDouble())
                            .arg(delta.toDouble()));
    }
    int offline = 0;
    // Offline games are history entries the player did not record online, played against a bot
    // level, and unrated. Duplicates count each time, so a game uploaded twice makes the totals
    // differ.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (!online.contains(it.key()) && it->value(QStringLiteral("bot_level")).isDouble() &&
            !it->value(QStringLiteral("rated")).toBool())
            offline += seen.value(it.key());
    const int played = static_cast<int>(ledger.offlineGames.value(player.name()).size());
    if (offline != played)
        ledger.fail(
            player.name(), QStringLiteral("offline games uploaded once"),
            QStringLiteral("%1 offline games played, %2 in the history").arg(played).arg(offline));
}

// Both players of a game saw the same result.
void checkPairs(SoakLedger& ledger) {
    // Holds the first record seen per game id. Later records of the same game are compared with
    // it. Each human game normally has two records; a game where b deleted the account has only
    // a's.
    QHash<QString, const FinishedOnlineGame*> first;
    for (const FinishedOnlineGame& game : ledger.onlineGames) {
        if (game.opponent == QLatin1String("bot")) continue;
        const auto* other = first.value(game.gameId);
        if (!other) {
            first.insert(game.gameId, &game);
            continue;
        }
        // A game called off before both moved has no winner to agree on, nor sides to tell.
        const bool calledOff = game.result == QLatin1String("*");
        // Fails if the results differ, or if both players claim the same side in a game that was
        // actually played.
        if (other->result != game.result || (!calledOff && other->playerSide == game.playerSide))
            ledger.fail(game.player, QStringLiteral("same result as the opponent"),
                        QStringLiteral("game %1: %2 saw %3 as side %4, %5 saw %6 as side %7")
                            .arg(game.gameId, game.player, game.result)
                            .arg(game.playerSide)
                            .arg(other->player, other->result)
                            .arg(other->playerSide));
    }
}

void checkSettings(SoakPlayer& player, const QJsonObject& service, SoakLedger& ledger) {
    AppSettings* settings = player.settings();
    // Only settings the player changed during the day are checked. Both the App's copy and the
    // service's copy must equal the last choice.
    if (const auto level = player.lastBotLevel()) {
        // Without an AppSettings object the App's side reads as 0 or false, so any chosen value is
        // reported.
        const int local = settings ? settings->botLevel() : 0;
        const int remote = service.value(QStringLiteral("bot_level")).toInt();
        if (local != *level || remote != *level)
            ledger.fail(player.name(), QStringLiteral("setting kept"),
                        QStringLiteral("bot level: chose %1 last; the App shows %2, the service "
                                       "has %3")
                            .arg(*level)
                            .arg(local)
                            .arg(remote));
    }
    if (const auto night = player.lastNightBoard()) {
        const bool local = settings && settings->nightBoard();
        const bool remote = service.value(QStringLiteral("night_board")).toBool();
        if (local != *night || remote != *night)
            ledger.fail(player.name(), QStringLiteral("setting kept"),
                        QStringLiteral("night board: chose %1 last; the App shows %2, the service "
                                       "has %3")
                            .arg(*night)
                            .arg(local)
                            .arg(remote));
    }
}

} // namespace

QCoro::Task<void> checkPlayers(std::vector<SoakPlayer*> players, QString apiBase,
                               SoakLedger& ledger) {
    QNetworkAccessManager network;
    for (SoakPlayer* player : players) {
        // Players are checked one after another over one network manager; a session that cannot be
        // renewed skips every other check for that player.
        const auto token = co_await player->renewForCheck();
        if (!token) {
            ledger.fail(player->name(), QStringLiteral("stayed signed in"),
                        QStringLiteral("at the end of the day the session could not be renewed "
                                       "(signed out)"));
            continue;
        }
        // Takes the token's second dot-separated segment, base64url-decodes it, and reads the
        // "sub" claim as a number. A missing or non-numeric claim yields 0.
        const qint64 userId =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(token->split(QLatin1Char('.')).value(1).toLatin1(),
                                       QByteArray::Base64UrlEncoding))
                .object()
                .value(QStringLiteral("sub"))
                .toString()
                .toLongLong();
        if (userId != player->expectedUserId())
            ledger.fail(player->name(), QStringLiteral("kept their account"),
                        QStringLiteral("at the end of the day the session is account %1, not %2")
                            .arg(userId)
                            .arg(player->expectedUserId()));
        if (player->registered() && player->mode() != features::auth::AuthMode::registered)
            ledger.fail(player->name(), QStringLiteral("stayed signed in"),
                        QStringLiteral("the App no longer holds a registered session"));

        const std::optional<QJsonArray> history = co_await wholeHistory(network, apiBase, *token);
        if (!history)
            ledger.fail(player->name(), QStringLiteral("history readable"),
                        QStringLiteral("GET /api/v1/me/games failed"));
        else
            checkHistory(*player, *history, ledger);

        const QJsonObject preferences =
            co_await getJson(network, apiBase + QStringLiteral("/api/v1/me/preferences"), *token);
        checkSettings(*player, preferences, ledger);

        // Reads the offline queue from the player's keyring through the same storage the App uses.
        // Anything still pending was never uploaded.
        const auto queued = co_await services::makePersistentOfflineGameQueue(
                                SecureSettingsStorage(&player->keyring()))
                                ->pending();
        if (!queued.isEmpty())
            ledger.fail(
                player->name(), QStringLiteral("offline games uploaded once"),
                QStringLiteral("%1 games still queued at the end of the day").arg(queued.size()));
    }
    // Runs after the loop because it needs every player's records in the ledger.
    checkPairs(ledger);
}

void checkBotMoves(const EngineOracle& engine, SoakLedger& ledger) {
    if (!engine.loaded()) {
        ledger.fail(QStringLiteral("bot"), QStringLiteral("plays the engine's moves"),
                    QStringLiteral("the test could not load the engine: ") + engine.loadError());
        return;
    }
    int replies = 0;
    int foreign = 0;
    QString example;
    for (const FinishedOnlineGame& game : ledger.onlineGames) {
        if (game.opponent != QLatin1String("bot")) continue;
        chess::Game board;
        for (qsizetype ply = 0; ply < game.moves.size(); ++ply) {
            const QString move = game.moves[ply];
            // The bot plays the plies of the other side. With the player as Black (side 1), plies
            // 0, 2, 4 and so on are the bot's.
            if (static_cast<int>(ply % 2) != game.playerSide) {
                ++replies;
                // The position is taken before the bot's move is applied, which is the position
                // the bot answered.
                const QString fen = QString::fromStdString(board.fen());
                const QStringList answers =
                    engine.answers(fen, game.botLevel, 1000, 3); // the service's budget per move
                if (!answers.contains(move)) {
                    ++foreign;
                    if (example.isEmpty())
                        example = QStringLiteral("game %1, position %2: the bot played %3, the "
                                                 "engine at level %4 plays %5")
                                      .arg(game.gameId, fen, move)
                                      .arg(game.botLevel)
                                      .arg(answers.join(QStringLiteral(" or ")));
                }
            }
            // An unplayable move ends this game's replay, since later positions could not be
            // built.
            if (!board.makeMove(std::string_view(move.toStdString()))) break;
        }
    }
    ledger.count(QStringLiteral("bot replies checked"), replies);
    if (replies == 0)
        ledger.fail(QStringLiteral("bot"), QStringLiteral("plays the engine's moves"),
                    QStringLiteral("no bot game was played to the end"));
    // A level-4 search is a fixed two plies deep; it only misses a capture now and then.
    else if (foreign * 10 > replies)
        ledger.fail(QStringLiteral("bot"), QStringLiteral("plays the engine's moves"),
                    QStringLiteral("%1 of %2 replies were not the engine's; first: %3")
                        .arg(foreign)
                        .arg(replies)
                        .arg(example));
}

namespace {

// The lowest of up to three samples from `begin` on: a moment's peak is no growth. (Each sign-in
// or registration hashes its password with 64 MiB of memory for a moment.)
template <typename Iterator, typename Read>
qint64 floorOf(Iterator begin, Iterator end, Read read) {
    // Starts at the largest value so that the first sample read always replaces it. Callers pass
    // at least six samples, so the loop always reads some.
    qint64 lowest = std::numeric_limits<qint64>::max();
    // Given reverse iterators, this takes the last three samples instead.
    for (int taken = 0; begin != end && taken < 3; ++begin, ++taken)
        lowest = std::min(lowest, read(*begin));
    return lowest;
}

} // namespace

void checkMemory(const std::vector<MemorySample>& samples, double from, SoakLedger& ledger) {
    // Growth allowed is 16 MiB plus a tenth of the starting floor. From 200000 KiB, up to 16384 +
    // 20000 = 36384 KiB more passes.
    const auto allowed = [](qint64 kib) { return 16 * 1024 + kib / 10; };
    const auto secondHalf = std::find_if(samples.begin(), samples.end(),
                                         [from](const auto& s) { return s.atFraction >= from; });
    // Six samples let the first three and the last three floors come from different samples.
    if (std::distance(secondHalf, samples.end()) < 6) {
        ledger.fail(QStringLiteral("memory"), QStringLiteral("sampled"),
                    QStringLiteral("fewer than six samples in the second half"));
        return;
    }
    const auto client = [](const MemorySample& s) { return s.clientKiB; };
    const qint64 clientFirst = floorOf(secondHalf, samples.end(), client);
    const qint64 clientLast = floorOf(samples.rbegin(), samples.rend(), client);
    if (clientLast - clientFirst > allowed(clientFirst))
        ledger.fail(QStringLiteral("client"), QStringLiteral("memory flat"),
                    QStringLiteral("%1 KiB → %2 KiB over the second half")
                        .arg(clientFirst)
                        .arg(clientLast));

    // The service's samples by process, in the order the processes ran.
    std::vector<std::vector<const MemorySample*>> processes;
    for (const MemorySample& sample : samples) {
        if (sample.serviceKiB <= 0) continue;
        // Consecutive samples with the same pid form one process run. Samples without a running
        // service (0 KiB) are dropped, so a restart opens a new group.
        if (processes.empty() || processes.back().front()->servicePid != sample.servicePid)
            processes.emplace_back();
        processes.back().push_back(&sample);
    }
    const auto service = [](const MemorySample* s) { return s->serviceKiB; };
    bool judged = false;
    for (const auto& process : processes) {
        // Skips the first tenth of the day after a process starts, while it warms up. For a
        // process first sampled at 0.55 with from at 0.5, judging starts at 0.65.
        const double settled = std::max(from, process.front()->atFraction + 0.1);
        const auto start = std::find_if(process.begin(), process.end(), [settled](auto* sample) {
            return sample->atFraction >= settled;
        });
        // Runs too short to give two separate floors are left out. Only if no run qualifies is it
        // reported below.
        if (std::distance(start, process.end()) < 6) continue;
        judged = true;
        const qint64 first = floorOf(start, process.end(), service);
        const qint64 last = floorOf(process.rbegin(), process.rend(), service);
        if (last - first > allowed(first))
            ledger.fail(
                QStringLiteral("service"), QStringLiteral("memory flat"),
                QStringLiteral("process %1: %2 KiB → %3 KiB from %4 % of the day to the end")
                    .arg((*start)->servicePid)
                    .arg(first)
                    .arg(last)
                    .arg(qRound((*start)->atFraction * 100)));
    }
    if (!judged)
        ledger.fail(QStringLiteral("service"), QStringLiteral("memory sampled"),
                    QStringLiteral("no service process ran long enough in the second half"));
}
