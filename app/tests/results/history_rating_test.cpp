/*
 * Exercises the game history and rating HTTP services against JsonReplyServer, which answers each
 * path with a canned Reply and records the URL and headers of every request in `seen`. Cases cover
 * how time controls map to rating categories, the exact shape of each request, and lenient reading
 * of records with defaults. They also cover an opponent-record round trip through
 * protocol::toJson, which replies turn into which exceptions, and use after close(). waitForTask
 * blocks until a task finishes and lets its failure surface as an exception, which the failures
 * case catches by type.
 */
#include "core/http_client.h"
#include "json_reply_server.h"
#include "services/game_history_service.h"
#include "services/rating_service.h"
#include "support/wait_for.h"

#include <QTest>
#include <QUrlQuery>

using namespace services;
using Reply = JsonReplyServer::Reply;

class HistoryRatingTest : public QObject {
    Q_OBJECT

private slots:
    void categoryForTimeControl_data() {
        QTest::addColumn<QString>("timeControl");
        QTest::addColumn<QString>("category");
        // Only the minutes before '+' decide: under 3 is bullet, 3 to 9 is blitz, 10 to 29 is
        // rapid, 30 and up is classical. The 9+5 row stays blitz, so the increment does not lift
        // it. Spaces are ignored, and text without a leading number falls back to blitz.
        QTest::newRow("2+1") << "2+1"
                             << "bullet";
        QTest::newRow("3+0") << "3+0"
                             << "blitz";
        QTest::newRow("9+5") << "9+5"
                             << "blitz";
        QTest::newRow("10+0") << "10+0"
                              << "rapid";
        QTest::newRow("29+0") << "29+0"
                              << "rapid";
        QTest::newRow("30+0") << "30+0"
                              << "classical";
        QTest::newRow("spaces") << " 1 +0"
                                << "bullet";
        QTest::newRow("minutes only") << "45"
                                      << "classical";
        QTest::newRow("empty") << ""
                               << "blitz";
        QTest::newRow("no number") << "fast+2"
                                   << "blitz";
    }
    void categoryForTimeControl() {
        QFETCH(QString, timeControl);
        QFETCH(QString, category);
        QCOMPARE(RatingService::categoryForTimeControl(timeControl), category);
    }

    void requestsHaveTheirPathsQueriesAndHeaders() {
        JsonReplyServer server;
        server.replies["/api/v1/me/games"] = {200, R"({"games":[]})"};
        server.replies["/api/v1/me/opponents"] = {200, R"({"opponents":[]})"};
        server.replies["/api/v1/me/ratings"] = {200, R"({"ratings":[]})"};
        server.replies["/api/v1/leaderboard"] = {200, R"({"entries":[]})"};
        GameHistoryService history(server.base());
        // The rating service's own base is unreachable, so its requests can only succeed through
        // the explicit base argument passed to each call.
        RatingService ratings(QStringLiteral("http://127.0.0.1:1"));
        waitForTask(history.fetchGames(QStringLiteral("tok")));
        waitForTask(history.fetchOpponents(QStringLiteral("tok"), server.base()));
        waitForTask(ratings.fetchMyRatings(QStringLiteral("tok"), server.base()));
        waitForTask(ratings.fetchLeaderboard(server.base(), 25));

        // Both history lists ask for limit=20 and send a JSON content type along with the bearer
        // token.
        for (const char* path : {"/api/v1/me/games", "/api/v1/me/opponents"}) {
            const auto& seen = server.seen.value(path);
            QCOMPARE(QUrlQuery(seen.url).toString(), QStringLiteral("limit=20"));
            QCOMPARE(seen.headers.value("authorization"), QByteArray("Bearer tok"));
            QCOMPARE(seen.headers.value("content-type"), QByteArray("application/json"));
        }
        // My ratings carry the token and the client header but no content type. The leaderboard
        // sends no token and defaults to the blitz category, with the limit taken from the
        // argument.
        const auto& mine = server.seen.value("/api/v1/me/ratings");
        QCOMPARE(mine.headers.value("authorization"), QByteArray("Bearer tok"));
        QVERIFY(!mine.headers.contains("content-type"));
        QCOMPARE(mine.headers.value("x-brevane-client"), QByteArray("brevane-quillan"));
        const auto& board = server.seen.value("/api/v1/leaderboard");
        QCOMPARE(QUrlQuery(board.url).toString(), QStringLiteral("category=blitz&limit=25"));
        QVERIFY(!board.headers.contains("authorization"));
    }

    void gamesAreReadWithDefaults() {
        JsonReplyServer server;
        // The non-object entries 7 and "x" are skipped, leaving two games. bot_level 3.8 is
        // truncated to 3, a null rating_before becomes nullopt, and {} yields a default entry.
        server.replies["/api/v1/me/games"] = {
            200, R"({"games":[7,{"opponent_name":"Bot","bot_level":3.8,"category":"blitz",)"
                 R"("time_control":"3+0","result":"win","rating_before":null,"rated":false,)"
                 R"("id":"g1","ended_at":null},"x",{}]})"};
        GameHistoryService history(server.base());
        const auto games = waitForTask(history.fetchGames(QStringLiteral("t")));
        QCOMPARE(games.size(), 2);
        QCOMPARE(games[0].opponentName, QStringLiteral("Bot"));
        QCOMPARE(games[0].botLevel, 3);
        QCOMPARE(games[0].timeControl, QStringLiteral("3+0"));
        QCOMPARE(games[0].ratingBefore, std::nullopt);
        QCOMPARE(games[1], GameHistoryEntry{});
    }

    void recordsAreReadWithTheirOwnDefaults() {
        JsonReplyServer server;
        server.replies["/api/v1/me/ratings"] = {
            201, R"({"ratings":[{"category":"rapid"},{"rating":1622.5,"is_provisional":false,)"
                 R"("games_played":12.9,"rank":4,"rd":60}]})"};
        server.replies["/api/v1/leaderboard"] = {200, R"({"entries":[{"username":"kim"}]})"};
        server.replies["/api/v1/me/opponents"] = {
            200, R"({"opponents":[{"opponent_name":"ada","games":3,"wins":2,"draws":1,)"
                 R"("rating_delta_sum":-4,"bot_level":2,"opponent_key":"k"}]})"};
        RatingService ratings;
        const auto mine = waitForTask(ratings.fetchMyRatings(QStringLiteral("t"), server.base()));
        QCOMPARE(mine.size(), 2);
        QCOMPARE(mine[0].category, QStringLiteral("rapid"));
        QCOMPARE(mine[0].rating, 1500.0);
        QVERIFY(mine[0].isProvisional);
        QCOMPARE(mine[1], (UserRating{"", 1622.5, 12, false, 4}));
        const auto board = waitForTask(ratings.fetchLeaderboard(server.base(), 10));
        // Every member missing from a leaderboard entry falls back to zero or false.
        QCOMPARE(board, (QList<LeaderboardEntry>{{0, "kim", 0.0, 0, false, false}}));
        GameHistoryService history;
        const auto opponents =
            waitForTask(history.fetchOpponents(QStringLiteral("t"), server.base()));
        // key, id, bot level, name, games, wins, losses, draws, rating change
        const protocol::OpponentStats ada{"k", std::nullopt, 2, "ada", 3, 2, 0, 1, -4};
        QCOMPARE(opponents, QList<protocol::OpponentStats>{ada});
    }

    // The opponent records as the service writes them read back as the same records: an
    // account (its 64-bit id goes as a string), a bot level, a deleted account's name.
    void opponentRecordsReadAsTheServiceWritesThem() {
        // The id 4294967301 does not fit in 32 bits, so reading it back checks the full 64-bit
        // value. A record with neither an id nor a bot level is also included.
        const QList<protocol::OpponentStats> written{
            {"user:4294967301", 4294967301LL, std::nullopt, "ada", 5, 2, 2, 1, -7},
            {"bot:3", std::nullopt, 3, "Bot", 1, 0, 1, 0, 0},
            {"name:Deleted player", std::nullopt, std::nullopt, "Deleted player", 2, 0, 0, 2, 0}};
        // ordered_json keeps members in insertion order, so the reply has the layout toJson
        // produces.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& stats : written)
            list.push_back(protocol::toJson(stats));
        JsonReplyServer server;
        server.replies["/api/v1/me/opponents"] = {
            200, QByteArray::fromStdString(nlohmann::ordered_json{{"opponents", list}}.dump())};
        GameHistoryService history;
        QCOMPARE(waitForTask(history.fetchOpponents(QStringLiteral("t"), server.base())), written);
    }

    // Each row: the reply to "me/games" or "me/ratings", and the failure text expected, or ""
    // for a failure that is not the service's own exception, or nothing for success.
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<std::optional<QString>>("failure");
        const QString games = "/api/v1/me/games";
        const QString ratings = "/api/v1/me/ratings";
        using Failure = std::optional<QString>;
        // Any status other than 200 fails for games, including 201, and the message quotes both
        // the status and the body.
        QTest::newRow("games 500") << games << Reply{500, "oops", "text/plain"}
                                   << Failure("GameHistoryException: me/games failed: 500 oops");
        QTest::newRow("games 201") << games << Reply{201, R"({"games":[]})"}
                                   << Failure("GameHistoryException: me/games failed: 201 "
                                              R"({"games":[]})");
        QTest::newRow("games array") << games << Reply{200, "[]"}
                                     << Failure("GameHistoryException: me/games response is not "
                                                "an object");
        // Invalid JSON and a field of the wrong type surface as some other std::exception,
        // expected here as "".
        QTest::newRow("games not json") << games << Reply{200, "<html>"} << Failure("");
        // 100000 levels of nesting are turned into the service's own error instead of a generic
        // parse failure.
        QTest::newRow("games nested too deeply")
            << games
            << Reply{200, R"({"games":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"}
            << Failure("GameHistoryException: me/games response is nested too deeply");
        QTest::newRow("rated a string")
            << games << Reply{200, R"({"games":[{"rated":"yes"}]})"} << Failure("");
        // A missing or non-array "games" key succeeds with no games. Ratings also succeed on 201,
        // unlike games.
        QTest::newRow("games key missing") << games << Reply{200, R"({"other":1})"} << Failure();
        QTest::newRow("games not array") << games << Reply{200, R"({"games":{}})"} << Failure();
        QTest::newRow("ratings 201") << ratings << Reply{201, R"({"ratings":[]})"} << Failure();
        QTest::newRow("ratings 404") << ratings << Reply{404, "gone", "text/plain"}
                                     << Failure("RatingException: me/ratings failed: 404 gone");
        QTest::newRow("rating a string")
            << ratings << Reply{200, R"({"ratings":[{"rating":"high"}]})"} << Failure("");
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(Reply, reply);
        QFETCH(std::optional<QString>, failure);
        JsonReplyServer server;
        server.replies[path] = reply;
        GameHistoryService history(server.base());
        RatingService ratings(server.base());
        std::optional<QString> caught;
        try {
            if (path.endsWith("games"))
                waitForTask(history.fetchGames(QStringLiteral("t")));
            else
                waitForTask(ratings.fetchMyRatings(QStringLiteral("t")));
        } catch (const GameHistoryException& e) {
            caught = e.text();
            // what() must carry the same text as text(); this is checked only for the history
            // exception.
            QCOMPARE(QString::fromUtf8(e.what()), e.text());
        } catch (const RatingException& e) {
            caught = e.text();
        } catch (const std::exception&) {
            // Recording an empty string, not nullopt, keeps "some other exception" distinct from
            // "no exception at all".
            caught = QString();
        }
        QCOMPARE(caught, failure);
    }

    void closedServiceFails() {
        JsonReplyServer server;
        server.replies["/api/v1/leaderboard"] = {200, R"({"entries":[]})"};
        RatingService ratings;
        // After close() the fetch throws HttpException even though the server has a reply ready.
        ratings.close();
        QVERIFY_THROWS_EXCEPTION(HttpException,
                                 waitForTask(ratings.fetchLeaderboard(server.base(), 5)));
    }
};

QTEST_GUILESS_MAIN(HistoryRatingTest)
#include "history_rating_test.moc"
