/*
 * Black-box tests of the HTTP service: each slot sends requests to a server run through
 * ServerProcess and checks status codes, JSON members and, where needed, rows read straight from
 * the server's database. Most slots share one server started in initTestCase and make fresh guest
 * accounts, so rows left by other slots do not change their counts. A few slots start their own
 * server, either on a prepared database file or with option files shared between two servers.
 * Data-driven slots pair a _data function of rows with a body that fetches them; an empty expected
 * field means the request must succeed.
 */
#include "auth/access_tokens.h"
#include "auth/signing_secret.h"
#include "chess/pgn.h"
#include "rating/rating_store.h"
#include "server_fixture.h"
#include "store/account_store.h"
#include "store/database.h"
#include "store/game_store.h"
#include "store/report_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upload body for an offline game against a bot. The four moves end in checkmate by Black, and
// later checks expect the uploader on the White side, so the player's result is a loss and the
// game result is 0-1. Rows derive their variants from this object through with().
const QJsonObject foolsMate{{"client_game_id", "9b2e4c1a-7d3f-4e6b-8a5c-1f2e3d4c5b6a"},
                            {"bot_level", 3},
                            {"moves", QJsonArray{"f2f3", "e7e5", "g2g4", "d8h4"}},
                            {"started_at", "2026-03-05T14:07:09.120Z"},
                            {"ended_at", "2026-03-05T14:09:00.000Z"},
                            {"end_reason", "checkmate"}};

// Takes the draft by value and returns a changed copy, so the constant above is never altered and
// calls can nest to change several members. An Undefined value removes the key, which lets rows
// test a missing member; Null stores a JSON null, which is a different case.
QJsonObject with(QJsonObject draft, const QString& key, const QJsonValue& value) {
    if (value.isUndefined())
        draft.remove(key);
    else
        draft[key] = value;
    return draft;
}

// A data folder's database as the service made it before its schema was written for more than one
// engine (INTEGER milliseconds, REAL ratings), with one player's rows in it.
void writeFormerDatabase(const QString& path) {
    // No CREATE for schema_migrations appears below, so its INSERT needs that table to exist once
    // the Database is opened. The migration rows record each module as already at those versions,
    // so the server that opens this file later should treat these tables as present. The user row
    // has id 7, which the test's hand-made token and its next-id check rely on. The game row
    // starts and ends one minute apart in milliseconds (1767225660000 - 1767225600000 = 60000).
    Database db(path);
    for (const char* sql :
         {"CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT NOT NULL, "
          "username_key TEXT NOT NULL UNIQUE, email TEXT, email_key TEXT UNIQUE, password_hash "
          "TEXT, is_guest INTEGER NOT NULL, created_at INTEGER NOT NULL)",
          "CREATE TABLE ratings (user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE "
          "CASCADE, category TEXT NOT NULL, rating REAL NOT NULL, rd REAL NOT NULL, volatility "
          "REAL NOT NULL, games_played INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY "
          "KEY (user_id, category))",
          "CREATE INDEX ratings_by_category ON ratings (category, rating)",
          "CREATE TABLE games (id TEXT PRIMARY KEY, white_user_id INTEGER, black_user_id "
          "INTEGER, white_bot_level INTEGER, black_bot_level INTEGER, white_left_name TEXT, "
          "black_left_name TEXT, white_rating_before INTEGER, white_rating_after INTEGER, "
          "black_rating_before INTEGER, black_rating_after INTEGER, time_control TEXT NOT NULL, "
          "category TEXT NOT NULL, moves TEXT NOT NULL, result TEXT NOT NULL, end_reason TEXT "
          "NOT NULL, rated INTEGER NOT NULL, started_at INTEGER NOT NULL, ended_at INTEGER NOT "
          "NULL, uploader_id INTEGER, client_game_id TEXT, UNIQUE (uploader_id, "
          "client_game_id))",
          "CREATE INDEX games_by_white ON games (white_user_id, ended_at)",
          "CREATE INDEX games_by_black ON games (black_user_id, ended_at)",
          "CREATE TABLE offline_uploads (user_id INTEGER NOT NULL REFERENCES users(id) ON "
          "DELETE CASCADE, uploaded_at INTEGER NOT NULL)",
          "CREATE TABLE refresh_tokens (token_hash TEXT PRIMARY KEY, family TEXT NOT NULL, "
          "user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, used INTEGER NOT "
          "NULL DEFAULT 0, expires_at INTEGER NOT NULL, used_at INTEGER)",
          "CREATE TABLE preferences (user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE "
          "CASCADE, document TEXT NOT NULL, updated_at INTEGER NOT NULL)",
          "CREATE TABLE reports (id INTEGER PRIMARY KEY AUTOINCREMENT, reporter_id INTEGER "
          "REFERENCES users(id) ON DELETE SET NULL, reported_user_id INTEGER REFERENCES "
          "users(id) ON DELETE SET NULL, game_id TEXT, reason TEXT NOT NULL, created_at INTEGER "
          "NOT NULL)",
          "CREATE TABLE usage_counts (event TEXT NOT NULL, page TEXT NOT NULL, count INTEGER "
          "NOT NULL, last_counted_at INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (event, page))",
          "CREATE TABLE live_games (id TEXT PRIMARY KEY, time_control TEXT NOT NULL, "
          "clock_scale REAL NOT NULL, white_uid TEXT NOT NULL, white_bot INTEGER NOT NULL, "
          "black_uid TEXT NOT NULL, black_bot INTEGER NOT NULL, moves TEXT NOT NULL, white_ms "
          "INTEGER NOT NULL, black_ms INTEGER NOT NULL, seq INTEGER NOT NULL, started_at "
          "INTEGER NOT NULL)",
          "INSERT INTO schema_migrations (module, version) VALUES ('accounts', 1), "
          "('ratings', 1), ('games', 1), ('offline_uploads', 1), ('sessions', 1), "
          "('sessions', 2), ('preferences', 1), ('reports', 1), ('reports', 2), "
          "('live_games', 1)",
          "INSERT INTO users VALUES (7, 'Keeper', 'keeper', NULL, NULL, NULL, 1, "
          "1767225600000)",
          "INSERT INTO ratings VALUES (7, 'blitz', 1612.4, 80.2, 0.06, 30, 1767225600000)",
          "INSERT INTO preferences VALUES (7, '{\"bot_level\":5}', 1767225600000)",
          "INSERT INTO games VALUES ('g-1', 7, NULL, NULL, 4, NULL, NULL, 1600, 1612, NULL, "
          "NULL, '', 'blitz', 'e2e4 e7e5', '1-0', 'resignation', 0, 1767225600000, "
          "1767225660000, 7, 'c-1')"})
        db.exec(QString::fromLatin1(sql));
}

} // namespace

// One server shared by most slots and started once; every slot makes its own guests through the
// helpers below.
class RestRecordsTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so rows written by earlier slots are still there in later
    // ones. Slots that count rows therefore read them through accounts made in the same slot.
    ServerProcess m_server;

    // Each call creates a new guest account on the shared server and returns its session,
    // including the access token used as a bearer.
    Session guest() {
        return sessionFrom(m_server.request("POST", "/api/v1/guest", "{}",
                                            {{"Content-Type", "application/json"}}));
    }
    // Sends the body as raw bytes rather than as a JSON object, so rows can send text that is not
    // valid JSON or is not an object.
    HttpReply patch(const QString& bearer, const QByteArray& body) {
        return m_server.request("PATCH", "/api/v1/me/preferences", body,
                                {{"Content-Type", "application/json"},
                                 {"Authorization", "Bearer " + bearer.toLatin1()}});
    }
    // QSaveFile writes to a temporary file and swaps it in on commit, so the server never sees a
    // half-written file. A failing QVERIFY here leaves only this helper; the failure is still
    // recorded against the running slot.
    void writeDataFile(const QString& name, const QByteArray& content) {
        QSaveFile file(QDir(m_server.dataDir()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.commit());
    }
    // Opens a second handle on the server's database so a slot can write rows the API has no route
    // for, or read back what a request stored. Callers keep it inside a block or to the end of the
    // slot.
    std::unique_ptr<Database> openDatabase() {
        return std::make_unique<Database>(m_server.database());
    }

private slots:
    // A failure here marks the whole test case failed, so no slot runs against a server that never
    // started.
    void initTestCase() { QVERIFY(m_server.start()); }

    // A new guest starts with an empty object. The second patch merges into the first:
    // theme_preference is kept, bot_level goes from 4 to 5 and sound_enabled is added. The unknown
    // member color is dropped without an error, so the final object has exactly three members.
    void preferencesMergeAndIgnoreUnknownMembers() {
        const Session session = guest();
        QCOMPARE(m_server.get("/api/v1/me/preferences", session.access).body, QByteArray("{}"));
        QCOMPARE(patch(session.access,
                       "{\"theme_preference\":\"dark\",\"bot_level\":4,\"color\":\"red\"}")
                     .status,
                 200);
        QCOMPARE(patch(session.access, "{\"sound_enabled\":false,\"bot_level\":5}").status, 200);
        const QJsonObject stored = m_server.get("/api/v1/me/preferences", session.access).object();
        QCOMPARE(stored,
                 QJsonObject(
                     {{"theme_preference", "dark"}, {"bot_level", 5}, {"sound_enabled", false}}));
    }

    // field names the member the 400 reply blames; it is empty where the fault lies with the body
    // as a whole.
    void preferenceRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("string as boolean")
            << QByteArray("{\"night_board\":\"1\"}") << "night_board";
        QTest::newRow("number as string") << QByteArray("{\"locale\":7}") << "locale";
        QTest::newRow("string as number") << QByteArray("{\"bot_level\":\"3\"}") << "bot_level";
        QTest::newRow("null") << QByteArray("{\"board_style\":null}") << "board_style";
        QTest::newRow("not an object") << QByteArray("[\"dark\"]") << "";
        QTest::newRow("not JSON") << QByteArray("theme=dark") << "";
    }
    void preferenceRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        const Session session = guest();
        QCOMPARE(patch(session.access, "{\"piece_style\":\"classic\"}").status, 200);
        // mid(1) drops the row body's opening brace, and the rest is spliced after a valid member.
        // For example, {"locale":7} becomes {"theme_preference":"light","locale":7}. This shows
        // that one bad member sinks the whole patch.
        const HttpReply reply =
            patch(session.access, "{\"theme_preference\":\"light\"," + body.mid(1));
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.at("field").toString(), field);
        // A refused patch changes nothing, also not its valid members.
        QCOMPARE(m_server.get("/api/v1/me/preferences", session.access).object(),
                 QJsonObject({{"piece_style", "classic"}}));
    }

    // An empty field means the upload must be accepted and stored; otherwise the reply must be a
    // 400 that names that member.
    void offlineGameChecks_data() {
        QTest::addColumn<QJsonObject>("draft");
        QTest::addColumn<QString>("field");
        QTest::newRow("mate as claimed") << foolsMate << "";
        // The end reason may be left out or set to null and the game is still accepted.
        QTest::newRow("no reason") << with(foolsMate, "end_reason", QJsonValue::Undefined) << "";
        QTest::newRow("null reason") << with(foolsMate, "end_reason", QJsonValue::Null) << "";
        // A resignation needs no moves on the board, so an empty move list is accepted with that
        // reason.
        QTest::newRow("resigned, no moves")
            << with(with(foolsMate, "moves", QJsonArray()), "end_reason", "resignation") << "";
        QTest::newRow("id not a UUID")
            << with(foolsMate, "client_game_id", "game-1") << "client_game_id";
        QTest::newRow("id missing")
            << with(foolsMate, "client_game_id", QJsonValue::Undefined) << "client_game_id";
        QTest::newRow("level a fraction") << with(foolsMate, "bot_level", 2.5) << "bot_level";
        QTest::newRow("level a string") << with(foolsMate, "bot_level", "3") << "bot_level";
        // e2e5 is not a legal first move, so the refusal blames moves and not end_reason.
        QTest::newRow("illegal move") << with(foolsMate, "moves", QJsonArray{"e2e5"}) << "moves";
        // e1f2 comes after Black has already mated, so a move after the end of the game counts as
        // an illegal move.
        QTest::newRow("move after mate")
            << with(foolsMate, "moves", QJsonArray{"f2f3", "e7e5", "g2g4", "d8h4", "e1f2"})
            << "moves";
        QTest::newRow("move not a string")
            << with(foolsMate, "moves", QJsonArray{"e2e4", 5}) << "moves";
        QTest::newRow("moves not an array") << with(foolsMate, "moves", "e2e4") << "moves";
        QTest::newRow("start unreadable")
            << with(foolsMate, "started_at", "yesterday") << "started_at";
        // Computed when the rows are built, relative to the current UTC time, so these rows keep
        // working on any day the test runs.
        const auto ahead = [](qint64 seconds) {
            return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs);
        };
        // A device clock a little fast is no reason to lose a game; the far future is no date.
        QTest::newRow("ended a minute ahead") << with(foolsMate, "ended_at", ahead(60)) << "";
        QTest::newRow("ended ten minutes ahead")
            << with(foolsMate, "ended_at", ahead(600)) << "ended_at";
        // Both times are in the far future, so end-before-start does not apply and the refusal
        // must come from ended_at being out of range.
        QTest::newRow("played in the year 9999")
            << with(with(foolsMate, "started_at", "9999-12-31T10:00:00.000Z"), "ended_at",
                    "9999-12-31T10:02:00.000Z")
            << "ended_at";
        // ended_at moves to a few minutes before the draft's started_at, so the blame falls on
        // ended_at and not on started_at.
        QTest::newRow("end before start")
            << with(foolsMate, "ended_at", "2026-03-05T14:00:00.000Z") << "ended_at";
        // A single opening move is legal, so the moves pass their own check; the checkmate claim
        // is what fails, and end_reason is blamed.
        QTest::newRow("mate claimed, none on board")
            << with(foolsMate, "moves", QJsonArray{"e2e4"}) << "end_reason";
        QTest::newRow("stalemate claimed on a mate")
            << with(foolsMate, "end_reason", "stalemate") << "end_reason";
        QTest::newRow("resigned after mate")
            << with(foolsMate, "end_reason", "resignation") << "end_reason";
        QTest::newRow("unknown reason") << with(foolsMate, "end_reason", "timeout") << "end_reason";
    }
    // A fresh guest per row means the history holds exactly this row's upload: one game when
    // accepted, none when refused.
    void offlineGameChecks() {
        QFETCH(QJsonObject, draft);
        QFETCH(QString, field);
        const Session session = guest();
        const HttpReply first = m_server.post("/api/v1/me/games/offline", draft, session.access);
        QCOMPARE(first.status, field.isEmpty() ? 200 : 400);
        const auto games = m_server.get("/api/v1/me/games", session.access).at("games").toArray();
        QCOMPARE(games.size(), field.isEmpty() ? 1 : 0);
        if (!field.isEmpty()) {
            QCOMPARE(first.at("field").toString(), field);
            // The client gives a game up after three identical refusals: they must be identical.
            QCOMPARE(m_server.post("/api/v1/me/games/offline", draft, session.access).body,
                     first.body);
        }
    }

    // Posting the same draft twice gives the same id and leaves one stored game, so a retried
    // upload does not duplicate the game. bot_level 9 must also be accepted and read back
    // unchanged.
    void offlineGameIsStoredOnce() {
        const Session session = guest();
        const QJsonObject draft = with(foolsMate, "bot_level", 9);
        const HttpReply first = m_server.post("/api/v1/me/games/offline", draft, session.access);
        const HttpReply again = m_server.post("/api/v1/me/games/offline", draft, session.access);
        QCOMPARE(first.status, 200);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.at("id"), first.at("id"));
        const auto games = m_server.get("/api/v1/me/games", session.access).at("games").toArray();
        QCOMPARE(games.size(), 1);
        QCOMPARE(games[0].toObject()["bot_level"].toInt(), 9);
        // Another player may use the same client id: it is theirs alone.
        const Session other = guest();
        QCOMPARE(m_server.post("/api/v1/me/games/offline", draft, other.access).status, 200);
        // The other guest's game has its own id even though the client_game_id is the same, so
        // deduplication is scoped to the uploading player.
        QVERIFY(m_server.post("/api/v1/me/games/offline", draft, other.access).at("id") !=
                first.at("id"));
    }

    // A long history is read a page at a time: every game once, in order, even where several
    // games ended in the same millisecond; a cursor that is not the player's own game gives
    // nothing.
    void historyIsReadPageByPage() {
        // Five games with three identical end times, one earlier and one later. They test paging
        // order where the end time alone cannot separate games.
        const Session session = guest();
        const QStringList endings = {"2026-03-05T14:09:00.000Z", "2026-03-05T14:09:00.000Z",
                                     "2026-03-05T14:09:00.000Z", "2026-03-04T09:00:00.000Z",
                                     "2026-03-06T10:00:00.000Z"};
        for (int i = 0; i < endings.size(); ++i) {
            // arg pads i to two decimal digits, so i = 3 gives a suffix ending in 03. Each game
            // keeps a 36-character UUID and a distinct client id, which stops the deduplication
            // from merging the uploads.
            const QString clientId = QStringLiteral("9b2e4c1a-7d3f-4e6b-8a5c-1f2e3d4c5b%1")
                                         .arg(i, 2, 10, QLatin1Char('0'));
            QJsonObject draft = with(foolsMate, "client_game_id", clientId);
            draft =
                with(with(draft, "started_at", "2026-03-04T08:00:00.000Z"), "ended_at", endings[i]);
            QCOMPARE(m_server.post("/api/v1/me/games/offline", draft, session.access).status, 200);
        }
        // The one-page read with a large limit is the reference order that the paged read must
        // reproduce exactly.
        QStringList whole;
        for (const QJsonValue& game :
             m_server.get("/api/v1/me/games?limit=100", session.access).at("games").toArray())
            whole << game.toObject()["id"].toString();
        QCOMPARE(whole.size(), endings.size());

        QStringList paged;
        QString before;
        // Five games at two per page take three pages, plus one empty page that ends the loop. The
        // cap of ten stops the loop if a cursor never advances.
        for (int page = 0; page < 10; ++page) {
            const QString path = QStringLiteral("/api/v1/me/games?limit=2") +
                                 (before.isEmpty() ? QString() : "&before=" + before);
            const HttpReply reply = m_server.get(path, session.access);
            QCOMPARE(reply.status, 200);
            const QJsonArray games = reply.at("games").toArray();
            if (games.isEmpty()) break;
            for (const QJsonValue& game : games)
                paged << game.toObject()["id"].toString();
            // The cursor is the id of the last game seen. Because three games share an end time,
            // the comparison with whole holds only if ties are ordered the same way on every page.
            before = paged.last();
        }
        QCOMPARE(paged, whole);

        const Session other = guest();
        QCOMPARE(m_server.post("/api/v1/me/games/offline", foolsMate, other.access).status, 200);
        const QString theirs = m_server.get("/api/v1/me/games", other.access)
                                   .at("games")
                                   .toArray()[0]
                                   .toObject()["id"]
                                   .toString();
        // Neither another player's game id nor an unknown id gives an error; both yield an empty
        // page, so the reply does not reveal whether the id exists.
        for (const QString& cursor : {theirs, QStringLiteral("no-such-game")})
            QCOMPARE(m_server.get("/api/v1/me/games?before=" + cursor, session.access)
                         .at("games")
                         .toArray()
                         .size(),
                     0);
        // A 65-character cursor is refused with 400 before any lookup, unlike the unknown ids
        // above.
        QCOMPARE(m_server.get("/api/v1/me/games?before=" + QString(65, 'a'), session.access).status,
                 400);
    }

    // Two losses to the same bot level: the foolsMate upload and a later one-move game the player
    // resigned. Together they check every member of a history entry and the opponent summary built
    // from both.
    void historyRecordsHaveEveryMember() {
        const Session session = guest();
        QCOMPARE(m_server.post("/api/v1/me/games/offline", foolsMate, session.access).status, 200);
        // ended_at is given without milliseconds here; it must come back with .000 added, as the
        // check on latest shows.
        const QJsonObject newer =
            with(with(with(foolsMate, "client_game_id", "0e8c9f1a-2b3c-4d5e-8f70-a1b2c3d4e5f6"),
                      "ended_at", "2026-03-06T10:00:00Z"),
                 "moves", QJsonArray{"e2e4"});
        QCOMPARE(m_server
                     .post("/api/v1/me/games/offline", with(newer, "end_reason", "resignation"),
                           session.access)
                     .status,
                 200);

        // The list is newest first, so the resigned game, which ended later, is games[0].
        const auto games = m_server.get("/api/v1/me/games", session.access).at("games").toArray();
        QCOMPARE(games.size(), 2);
        const QJsonObject latest = games[0].toObject();
        QCOMPARE(latest["ended_at"].toString(), QString("2026-03-06T10:00:00.000Z"));
        // Fourteen members, and the size check below forbids any extra ones, so the history
        // entry's shape is fixed.
        const QStringList keys = {"id",           "opponent_name", "opponent_id",  "bot_level",
                                  "color",        "category",      "time_control", "result",
                                  "end_reason",   "ended_at",      "rated",        "rating_before",
                                  "rating_after", "rating_delta"};
        QCOMPARE(latest.keys().size(), keys.size());
        for (const QString& key : keys)
            QVERIFY2(latest.contains(key), qPrintable(key));
        // Against a bot, opponent_id is null and the game is unrated, so rating_delta is null as
        // well.
        QCOMPARE(latest["opponent_name"].toString(), QString("Bot"));
        QCOMPARE(latest["bot_level"].toInt(), 3);
        QCOMPARE(latest["result"].toString(), QString("loss"));
        QCOMPARE(latest["end_reason"].toString(), QString("resignation"));
        QCOMPARE(latest["rated"], QJsonValue(false));
        QVERIFY(latest["rating_delta"].isNull());
        QVERIFY(latest["opponent_id"].isNull());
        QVERIFY(latest["id"].isString() && latest["color"].isString());

        QCOMPARE(
            m_server.get("/api/v1/me/games?limit=1", session.access).at("games").toArray().size(),
            1);
        // limit must be a positive integer; both zero and a non-numeric value are refused with
        // 400.
        QCOMPARE(m_server.get("/api/v1/me/games?limit=0", session.access).status, 400);
        QCOMPARE(m_server.get("/api/v1/me/games?limit=x", session.access).status, 400);

        // Both games were against bot level 3, so they fold into one opponent entry: two games and
        // two losses. rating_delta_sum is 0 because neither game changed a rating.
        const auto opponents =
            m_server.get("/api/v1/me/opponents", session.access).at("opponents").toArray();
        QCOMPARE(opponents.size(), 1);
        const QJsonObject bot = opponents[0].toObject();
        QCOMPARE(bot["opponent_name"].toString(), QString("Bot"));
        QCOMPARE(bot["games"].toInt(), 2);
        QCOMPARE(bot["losses"].toInt(), 2);
        QCOMPARE(bot["wins"].toInt(), 0);
        QCOMPARE(bot["draws"].toInt(), 0);
        QCOMPARE(bot["rating_delta_sum"].toInt(), 0);
        QCOMPARE(bot["bot_level"].toInt(), 3);
        QVERIFY(bot["opponent_key"].isString());
    }

    // A data folder kept from before opens as it was: its rows read as they did, and it takes
    // new ones.
    void formerDataFolderKeepsItsRows() {
        // The directory and the database inside it are removed when this slot returns.
        QTemporaryDir kept;
        const QString path = QDir(kept.path()).filePath("brevane.sqlite");
        writeFormerDatabase(path);
        // A separate server opened on the older-layout file, so this slot does not touch the
        // shared server's data.
        ServerProcess server(DatabaseUrl::sqliteFile(path), {});
        QVERIFY(server.start());
        // The token is signed with the key from this server's own data folder, so the test can act
        // as user 7 from the inserted rows without any login route.
        const AccessTokens tokens(
            loadOrCreateSigningSecret(QDir(server.dataDir()).filePath("signing.key")));
        const QString access = tokens.issue(TokenSubject{7, true});

        const QJsonArray ratings = server.get("/api/v1/me/ratings", access).at("ratings").toArray();
        // Four rating categories come back, in the order seen in ratingsStartProvisional, so index
        // 1 is blitz.
        QCOMPARE(ratings.size(), 4);
        const QJsonObject blitz = ratings[1].toObject();
        QCOMPARE(blitz["category"].toString(), QString("blitz"));
        // The REAL value 1612.4 must read back exactly, with no rounding to an integer along the
        // way.
        QCOMPARE(blitz["rating"].toDouble(), 1612.4);
        QCOMPARE(blitz["games_played"].toInt(), 30);
        QCOMPARE(server.get("/api/v1/me/preferences", access).at("bot_level").toInt(), 5);
        const QJsonArray games = server.get("/api/v1/me/games", access).at("games").toArray();
        QCOMPARE(games.size(), 1);
        // The stored millisecond count must come back as ISO UTC text with milliseconds, the same
        // form new games use.
        QCOMPARE(games[0].toObject()["ended_at"].toString(), QString("2026-01-01T00:01:00.000Z"));
        // The old database must also accept new rows, shown here by an offline upload for the same
        // player.
        QCOMPARE(server.post("/api/v1/me/games/offline", foolsMate, access).status, 200);
        const Session fresh = sessionFrom(server.post("/api/v1/guest", {}));
        // The next guest gets id 8, continuing after the inserted row with id 7 rather than
        // starting over.
        QCOMPARE(fresh.userId, QString("8"));
    }

    // A new guest's four categories, in a fixed order, each at rating 1500 and deviation 350 with
    // no games. Each is marked provisional and has rank 0.
    void ratingsStartProvisional() {
        const Session session = guest();
        const auto ratings =
            m_server.get("/api/v1/me/ratings", session.access).at("ratings").toArray();
        QStringList categories;
        for (const QJsonValue& value : ratings) {
            const QJsonObject r = value.toObject();
            categories << r["category"].toString();
            QCOMPARE(r["rating"].toDouble(), 1500.0);
            QCOMPARE(r["rd"].toDouble(), 350.0);
            QCOMPARE(r["games_played"].toInt(), 0);
            QCOMPARE(r["is_provisional"], QJsonValue(true));
            QCOMPARE(r["rank"].toInt(), 0);
        }
        QCOMPARE(categories, QStringList({"bullet", "blitz", "rapid", "classical"}));
    }

    // strong wins all 30 games against a 1600 opponent with deviation 50, steady draws all 30, and
    // newcomer plays just one.
    void leaderboardRanksSettledPlayers() {
        const Session strong = guest();
        const Session steady = guest();
        const Session newcomer = guest();
        {
            // Results are written straight through RatingStore, since no route records a rated
            // game. The block closes the handle before the leaderboard requests.
            auto db = openDatabase();
            AccountStore accounts(*db);
            RatingStore ratings(*db);
            // Enough games to bring the deviation under the provisional line.
            for (int i = 0; i < 30; ++i) {
                ratings.recordResultAgainst(strong.userId.toLongLong(), "rapid", {1600, 50, 0.06},
                                            1.0);
                ratings.recordResultAgainst(steady.userId.toLongLong(), "rapid", {1600, 50, 0.06},
                                            0.5);
            }
            ratings.recordResultAgainst(newcomer.userId.toLongLong(), "rapid", {1600, 50, 0.06},
                                        1.0);
        }
        // The shared server holds many other guests by now, yet the board is expected to list just
        // these three players.
        const HttpReply board = m_server.get("/api/v1/leaderboard?category=rapid&limit=10");
        QCOMPARE(board.status, 200);
        const auto entries = board.at("entries").toArray();
        QCOMPARE(entries.size(), 3);
        const QJsonObject first = entries[0].toObject();
        QCOMPARE(first["username"].toString(), strong.username);
        QCOMPARE(first["rank"].toInt(), 1);
        QCOMPARE(first["is_provisional"], QJsonValue(false));
        QCOMPARE(first["is_guest"], QJsonValue(true));
        QCOMPARE(first["games_played"].toInt(), 30);
        QCOMPARE(first["user_id"].toString(), strong.userId);
        QCOMPARE(entries[1].toObject()["username"].toString(), steady.username);
        QCOMPARE(entries[1].toObject()["rank"].toInt(), 2);
        // The provisional newcomer is listed after both settled players, with rank 0 instead of a
        // place number, and does not take a rank from them.
        QCOMPARE(entries[2].toObject()["username"].toString(), newcomer.username);
        QCOMPARE(entries[2].toObject()["rank"].toInt(), 0);
        QCOMPARE(entries[2].toObject()["is_provisional"], QJsonValue(true));

        QCOMPARE(m_server.get("/api/v1/leaderboard?category=rapid&limit=1")
                     .at("entries")
                     .toArray()
                     .size(),
                 1);
        // With no category given, the board defaults to blitz; an unknown category is refused with
        // 400.
        QCOMPARE(m_server.get("/api/v1/leaderboard").at("category").toString(), QString("blitz"));
        QCOMPARE(m_server.get("/api/v1/leaderboard?category=chess960").status, 400);

        const auto mine = m_server.get("/api/v1/me/ratings", steady.access).at("ratings").toArray();
        // Index 2 of a player's ratings is rapid, following the category order, and its rank
        // matches the place on the board.
        QCOMPARE(mine[2].toObject()["rank"].toInt(), 2);
        QVERIFY(mine[2].toObject()["rd"].toDouble() <= 110.0);
    }

    // A game from History, replayed and written as PGN from what the service answers.
    void gameRecordCarriesItsMoves() {
        // Uploads foolsMate and reads the single-game record. The record must agree with the
        // history entry, and it must carry enough to replay the game and write it as PGN.
        const Session session = guest();
        const HttpReply upload =
            m_server.post("/api/v1/me/games/offline", foolsMate, session.access);
        QCOMPARE(upload.status, 200);
        const QString id = upload.at("id").toString();
        const HttpReply reply = m_server.get("/api/v1/me/games/" + id, session.access);
        QCOMPARE(reply.status, 200);
        const QJsonObject record = reply.object();

        // The history entry's members, as the list gives them, and the record's own.
        const auto listed =
            m_server.get("/api/v1/me/games", session.access).at("games").toArray()[0].toObject();
        // Every history member must have the same value in the record. The record has exactly five
        // more: moves, game_result, started_at, white and black.
        for (const QString& key : listed.keys())
            QCOMPARE(record[key], listed[key]);
        QCOMPARE(record.keys().size(), listed.keys().size() + 5);
        QCOMPARE(record["moves"].toArray(), (QJsonArray{"f2f3", "e7e5", "g2g4", "d8h4"}));
        QCOMPARE(record["game_result"].toString(), QString("0-1"));
        QCOMPARE(record["started_at"].toString(), QString("2026-03-05T14:07:09.120Z"));
        const QJsonObject white = record["white"].toObject();
        const QJsonObject black = record["black"].toObject();
        QCOMPARE(white["name"].toString(), session.username);
        QCOMPARE(white["id"].toString(), session.userId);
        QVERIFY(white["bot_level"].isNull());
        QCOMPARE(black["name"].toString(), QString("Bot"));
        QCOMPARE(black["bot_level"].toInt(), 3);
        // The bot side has no account id and no rating, so both are null, while bot_level carries
        // its level.
        QVERIFY(black["id"].isNull() && black["rating_before"].isNull());

        // makeMove returns false on a move it cannot play, so replaying the record also proves the
        // stored moves are legal in order.
        chess::PgnGame game;
        for (const QJsonValue& move : record["moves"].toArray())
            QVERIFY(game.game.makeMove(std::string_view(move.toString().toStdString())));
        game.setTag("White", white["name"].toString().toStdString());
        game.setTag("Black", black["name"].toString().toStdString());
        game.setTag("Termination", record["end_reason"].toString().toStdString());
        game.result = record["game_result"].toString().toStdString();
        const std::string pgn = chess::writePgn(game);
        // The coordinate moves must come out as standard notation with move numbers and the mate
        // mark, followed by the result token.
        QVERIFY2(pgn.ends_with("\n\n1. f3 e5 2. g4 Qh4# 0-1\n"), pgn.c_str());
        QVERIFY(pgn.find("[White \"" + session.username.toStdString() + "\"]") !=
                std::string::npos);
    }

    // Both players of an online game read it, each from their side; nobody else does.
    void onlineGameRecordFromBothSides() {
        // The game is stored straight through GameStore, as the online play code would store it.
        // The test then checks both players' views and a stranger's refusal.
        const Session white = guest();
        const Session black = guest();
        FinishedGame stored;
        // The last two numbers of each side come back as rating_before and rating_after, as the
        // checks in the loop below show.
        stored.white = {white.userId.toLongLong(), std::nullopt, 1500, 1496};
        stored.black = {black.userId.toLongLong(), std::nullopt, 1480, 1484};
        stored.timeControl = "5+3";
        stored.category = "blitz";
        stored.moves = QStringList{"e2e4", "e7e5", "e1e2", "e8e7"};
        stored.result = "1/2-1/2";
        stored.endReason = "agreement";
        stored.rated = true;
        stored.startedAt = QDateTime::fromString("2026-04-01T09:00:00Z", Qt::ISODate);
        stored.endedAt = stored.startedAt.addSecs(120);
        QString id;
        {
            auto db = openDatabase();
            AccountStore accounts(*db);
            GameStore games(*db);
            id = games.store(stored);
        }
        // Each player reads the same game. Only color changes with the asker; the white and black
        // members are the same for both.
        for (const Session& side : {white, black}) {
            const QJsonObject record = m_server.get("/api/v1/me/games/" + id, side.access).object();
            QCOMPARE(record["color"].toString(),
                     QString(side.userId == white.userId ? "white" : "black"));
            QCOMPARE(record["result"].toString(), QString("draw"));
            QCOMPARE(record["game_result"].toString(), QString("1/2-1/2"));
            QCOMPARE(record["time_control"].toString(), QString("5+3"));
            QCOMPARE(record["moves"].toArray().size(), 4);
            QCOMPARE(record["white"].toObject()["name"].toString(), white.username);
            QCOMPARE(record["white"].toObject()["rating_before"].toInt(), 1500);
            QCOMPARE(record["black"].toObject()["name"].toString(), black.username);
            QCOMPARE(record["black"].toObject()["rating_after"].toInt(), 1484);
        }
        // A third guest is told the game does not exist (404), not that access is refused.
        QCOMPARE(m_server.get("/api/v1/me/games/" + id, guest().access).status, 404);
    }

    void gameRecordRefusals_data() {
        QTest::addColumn<QString>("asker"); // "owner", "other" or "nobody"
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // "%1": the owner's game id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Rows whose path contains %1 get the owner's game id put in; the other rows name their
        // own path.
        const QString game = "/api/v1/me/games/%1";
        QTest::newRow("another player's game")
            << "other" << QByteArray("GET") << game << 404 << "not_found";
        QTest::newRow("no such id")
            << "owner" << QByteArray("GET")
            << "/api/v1/me/games/0e8c9f1a-2b3c-4d5e-8f70-a1b2c3d4e5f6" << 404 << "not_found";
        // Quotes and spaces in the id find nothing and give the same not_found as an unknown id.
        QTest::newRow("quote in the id")
            << "owner" << QByteArray("GET") << "/api/v1/me/games/%1'%20OR%20'1'='1" << 404
            << "not_found";
        QTest::newRow("no token") << "nobody" << QByteArray("GET") << game << 401 << QString();
        QTest::newRow("below the game")
            << "owner" << QByteArray("GET") << game + "/moves" << 404 << "not_found";
        QTest::newRow("no id") << "owner" << QByteArray("GET") << "/api/v1/me/games/" << 404
                               << "not_found";
        // The game record is read-only, so DELETE is refused with 405 and not with not_found.
        QTest::newRow("not to be written")
            << "owner" << QByteArray("DELETE") << game << 405 << "method_not_allowed";
        // offline is the upload route and allows only POST, so a GET there gives 405 instead of
        // being looked up as a game id.
        QTest::newRow("the upload path is no game")
            << "owner" << QByteArray("GET") << "/api/v1/me/games/offline" << 405
            << "method_not_allowed";
    }
    // Each row makes a fresh owner with one uploaded game, then asks as the owner, as a new guest
    // or with no Authorization header at all.
    void gameRecordRefusals() {
        QFETCH(QString, asker);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Session owner = guest();
        const QString id =
            m_server.post("/api/v1/me/games/offline", foolsMate, owner.access).at("id").toString();
        QVERIFY(!id.isEmpty());
        QList<QPair<QByteArray, QByteArray>> headers;
        if (asker != "nobody") {
            const QString token = asker == "owner" ? owner.access : guest().access;
            headers.append({"Authorization", "Bearer " + token.toLatin1()});
        }
        const HttpReply reply = m_server.request(method, path.arg(id), {}, headers);
        QCOMPARE(reply.status, status);
        // Rows with an empty error check only the status, as for the 401 with no token.
        if (!error.isEmpty()) QCOMPARE(reply.error(), error);
    }

    void reports() {
        const Session reporter = guest();
        const Session reported = guest();
        const auto report = [&](const QJsonObject& body) {
            return m_server.post("/api/v1/reports", body, reporter.access);
        };
        // Spaces around the reason and a game UUID in capitals are both accepted.
        QCOMPARE(report({{"reported_user_id", reported.userId},
                         {"reason", "  Suspected cheating "},
                         {"game_id", "9B2E4C1A-7D3F-4E6B-8A5C-1F2E3D4C5B6A"}})
                     .status,
                 201);
        // A two-character reason, a report on oneself, a numeric rather than string user id and a
        // malformed game id are each refused with 400.
        QCOMPARE(report({{"reported_user_id", reported.userId}, {"reason", "ab"}}).status, 400);
        QCOMPARE(report({{"reported_user_id", reporter.userId}, {"reason", "myself"}}).status, 400);
        QCOMPARE(report({{"reported_user_id", 5}, {"reason", "number id"}}).status, 400);
        QCOMPARE(report({{"reported_user_id", reported.userId},
                         {"reason", "bad game"},
                         {"game_id", "not-a-uuid"}})
                     .status,
                 400);
        QCOMPARE(m_server
                     .post("/api/v1/reports",
                           {{"reported_user_id", reported.userId}, {"reason", "x y z"}})
                     .status,
                 401);
        // Nine more accepted reports make ten from this reporter about this player; the next one
        // is refused with 429.
        for (int i = 1; i < 10; ++i)
            QCOMPARE(report({{"reported_user_id", reported.userId}, {"reason", "again"}}).status,
                     201);
        QCOMPARE(report({{"reported_user_id", reported.userId}, {"reason", "once more"}}).status,
                 429);
    }

    // Offline games are named by UUIDs, online ones by 16 hexadecimal digits.
    void reportNamesItsGame_data() {
        // stored is the game_id expected in the reporter's row: lower case for ids given in
        // capitals, and empty where the report is refused.
        QTest::addColumn<QString>("gameId");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("UUID in capitals") << "9B2E4C1A-7D3F-4E6B-8A5C-1F2E3D4C5B6A"
                                          << "9b2e4c1a-7d3f-4e6b-8a5c-1f2e3d4c5b6a";
        QTest::newRow("online game") << "00c0ffee12345678"
                                     << "00c0ffee12345678";
        QTest::newRow("online game in capitals") << "00C0FFEE12345678"
                                                 << "00c0ffee12345678";
        QTest::newRow("15 digits") << "0c0ffee12345678"
                                   << "";
        QTest::newRow("17 digits") << "000c0ffee12345678"
                                   << "";
        QTest::newRow("not hexadecimal") << "00c0ffee1234567g"
                                         << "";
        // A trailing line break makes either form of id invalid instead of being trimmed away.
        QTest::newRow("online game and a line break") << "00c0ffee12345678\n"
                                                      << "";
        QTest::newRow("UUID and a line break") << "9b2e4c1a-7d3f-4e6b-8a5c-1f2e3d4c5b6a\n"
                                               << "";
        QTest::newRow("UUID without dashes") << "9b2e4c1a7d3f4e6b8a5c1f2e3d4c5b6a"
                                             << "";
    }
    void reportNamesItsGame() {
        QFETCH(QString, gameId);
        QFETCH(QString, stored);
        const Session reporter = guest();
        const Session reported = guest();
        const HttpReply reply = m_server.post(
            "/api/v1/reports",
            {{"reported_user_id", reported.userId}, {"reason", "rude chat"}, {"game_id", gameId}},
            reporter.access);
        QCOMPARE(reply.status, stored.isEmpty() ? 400 : 201);
        if (stored.isEmpty()) QCOMPARE(reply.at("field").toString(), QString("game_id"));
        // A refused report leaves no row, so scalar gives a null value whose string form is empty,
        // matching the empty stored column.
        const auto db = openDatabase();
        const QVariant kept =
            db->scalar("SELECT game_id FROM reports WHERE reporter_id = ?", {reporter.userId});
        QCOMPARE(kept.toString(), stored);
    }

    void versionFollowsTheReleaseFile() {
        const auto check = [&](int build) {
            return m_server.get(
                QStringLiteral("/api/v1/version?platform=linux&build=%1").arg(build));
        };
        // With no release file, no build is told to update.
        QCOMPARE(check(32).object(), QJsonObject({{"update", "none"}}));
        writeDataFile("release.json",
                      "{\"version\":\"1.2.0\",\"build\":40,\"min_build\":30, "
                      "\"download_url\":\"https://example.org/brevane-1.2.0.tar.gz\", "
                      "\"notes\":{\"en\":\"Faster\",\"tr\":\"Daha "
                      "hızlı\"},\"platforms\":[\"linux\",\"macos\"]}");
        // Build 32 is below the offered 40 but not below min_build 30, so the update is soft.
        const HttpReply soft = check(32);
        QCOMPARE(soft.at("update").toString(), QString("soft"));
        const QJsonObject latest = soft.at("latest").toObject();
        QCOMPARE(latest["version"].toString(), QString("1.2.0"));
        QCOMPARE(latest["build"].toInt(), 40);
        QCOMPARE(latest["download_url"].toString(),
                 QString("https://example.org/brevane-1.2.0.tar.gz"));
        QCOMPARE(latest["notes"].toObject()["tr"].toString(), QString("Daha hızlı"));
        // Build 29 is below min_build, so the update is hard. Build 40 is the offered build, so no
        // update is due.
        QCOMPARE(check(29).at("update").toString(), QString("hard"));
        QCOMPARE(check(40).at("update").toString(), QString("none"));
        // A platform missing from the file's platforms list gets none; a request without build is
        // refused with 400.
        QCOMPARE(m_server.get("/api/v1/version?platform=windows&build=1").at("update").toString(),
                 QString("none"));
        QCOMPARE(m_server.get("/api/v1/version?platform=linux").status, 400);

        // mandatory makes any build below 50 a hard update, even with no min_build in the file.
        // The replies after each change show the server reads the file again without a restart.
        writeDataFile("release.json", "{\"version\":\"1.3.0\",\"build\":50,\"mandatory\":true}");
        QCOMPARE(check(45).at("update").toString(), QString("hard"));
        QFile::remove(QDir(m_server.dataDir()).filePath("release.json"));
        QCOMPARE(check(45).at("update").toString(), QString("none"));
    }

    // Services behind one address share the files the options name, wherever their data
    // folders are: the signing key (made if missing, readable by the service's user only), the
    // release on offer and the announcements.
    void filesNamedByTheOptionsAreShared() {
        // Two servers share one directory through the options, while each keeps its own data
        // folder.
        QTemporaryDir shared;
        const QDir dir(shared.path());
        QSaveFile release(dir.filePath("release.json"));
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.write("{\"version\":\"2.0.0\",\"build\":90}");
        QVERIFY(release.commit());
        QSaveFile news(dir.filePath("news.json"));
        QVERIFY(news.open(QIODevice::WriteOnly));
        news.write("[{\"id\":\"shared\",\"title_en\":\"Shared\",\"published_at\":"
                   "\"2026-01-01T00:00:00Z\",\"published\":true}]");
        QVERIFY(news.commit());
        // The key file does not exist yet; the first server to start is expected to create it.
        const QStringList options{"--signing-key-file",   dir.filePath("key"),
                                  "--release-file",       dir.filePath("release.json"),
                                  "--announcements-file", dir.filePath("news.json")};
        ServerProcess first(options);
        ServerProcess second(options);
        QVERIFY(first.start());
        QVERIFY(second.start());
        QFile key(dir.filePath("key"));
        QCOMPARE(key.permissions().toInt() & 0x0077, 0); // nothing for group or others
        QVERIFY(key.open(QIODevice::ReadOnly));
        // Tokens from both servers must verify against the shared key, so both sign with the same
        // secret.
        const AccessTokens tokens(key.readAll());
        for (ServerProcess* server : {&first, &second}) {
            const Session session = sessionFrom(server->request(
                "POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}}));
            QVERIFY(tokens.verify(session.access.toLatin1()).ok());
            // The shared release offers build 90, and no min_build is given, so build 1 gets a
            // soft update from both servers.
            QCOMPARE(server->get("/api/v1/version?platform=linux&build=1").at("update").toString(),
                     QString("soft"));
            const QJsonArray list =
                QJsonDocument::fromJson(server->get("/api/v1/announcements?limit=5").body).array();
            QCOMPARE(list.size(), 1);
            QCOMPARE(list[0].toObject()["id"].toString(), QString("shared"));
        }
        // With a key file named by the options, no signing.key is made in the data folder.
        QVERIFY(!QFile::exists(QDir(first.dataDir()).filePath("signing.key")));
    }

    // Of four announcements, only the two that are published and already dated in the past are
    // listed, newest first. A draft and one dated far in the future are left out.
    void announcementsArePublishedOnly() {
        QCOMPARE(m_server.get("/api/v1/announcements?limit=20").body, QByteArray("[]"));
        writeDataFile(
            "announcements.json",
            "[ "
            "{\"id\":\"old\",\"title_en\":\"Old\",\"title_tr\":\"Eski\",\"body_en\":\"b\",\"body_"
            "tr\":\"g\", \"published_at\":\"2026-01-01T00:00:00Z\",\"published\":true}, "
            "{\"id\":\"draft\",\"title_en\":\"Draft\",\"published_at\":\"2026-01-02T00:00:00Z\","
            "\"published\":false}, "
            "{\"id\":\"future\",\"title_en\":\"Soon\",\"published_at\":\"2999-01-01T00:00:00Z\","
            "\"published\":true}, "
            "{\"id\":\"new\",\"title_en\":\"New\",\"kind\":\"news\",\"published_at\":\"2026-02-"
            "01T00:00:00Z\",\"published\":true} ]");
        const QJsonArray list =
            QJsonDocument::fromJson(m_server.get("/api/v1/announcements?limit=20").body).array();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toObject()["id"].toString(), QString("new"));
        QCOMPARE(list[1].toObject()["title_tr"].toString(), QString("Eski"));
        // published_at must come back with milliseconds added, like the other times in the API.
        QCOMPARE(list[1].toObject()["published_at"].toString(),
                 QString("2026-01-01T00:00:00.000Z"));
        QCOMPARE(QJsonDocument::fromJson(m_server.get("/api/v1/announcements?limit=1").body)
                     .array()
                     .size(),
                 1);
    }

    // A payload without a name counts as a pageview of its url, while a named one counts under
    // that name. Posting the view twice must give a count of 2.
    void usageEventsAreCounted() {
        const QJsonObject view{{"type", "event"},
                               {"payload", QJsonObject{{"website", "brevane-local"},
                                                       {"url", "/home"},
                                                       {"title", "Home"},
                                                       {"id", "install-1"}}}};
        QJsonObject heartbeat = view;
        QJsonObject payload = view["payload"].toObject();
        payload["name"] = "heartbeat";
        heartbeat["payload"] = payload;
        QCOMPARE(m_server.post("/api/send", view).status, 200);
        QCOMPARE(m_server.post("/api/send", view).status, 200);
        QCOMPARE(m_server.post("/api/send", heartbeat).status, 200);
        // A body without payload, or with a type other than event, is refused with 400 and is not
        // counted.
        QCOMPARE(m_server.post("/api/send", {{"type", "event"}}).status, 400);
        QCOMPARE(m_server.post("/api/send", {{"type", "identify"}, {"payload", payload}}).status,
                 400);
        auto db = openDatabase();
        AccountStore accounts(*db);
        // Counts are read straight from the database through ReportStore, since no request here
        // returns them.
        ReportStore counts(*db);
        QCOMPARE(counts.eventCount("pageview", "/home"), 2);
        QCOMPARE(counts.eventCount("heartbeat", "/home"), 1);
    }

    void sitePages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        // Pages at the root are Turkish, and English pages sit under /en with their own path
        // words.
        QTest::newRow("home tr") << "/"
                                 << "tr";
        QTest::newRow("home en") << "/en"
                                 << "en";
        QTest::newRow("learn tr") << "/ogren"
                                  << "tr";
        QTest::newRow("learn en") << "/en/learn"
                                  << "en";
        QTest::newRow("account tr") << "/hesap"
                                    << "tr";
        // A trailing slash must reach the same page as the path without it.
        QTest::newRow("account en, trailing slash") << "/en/account/"
                                                    << "en";
    }
    // Each page must be served as HTML, with the lang attribute of its language and a link to the
    // shared stylesheet.
    void sitePages() {
        QFETCH(QString, path);
        QFETCH(QString, language);
        const HttpReply page = m_server.get(path);
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith("text/html"));
        QVERIFY(page.body.contains(QStringLiteral("<html lang=\"%1\">").arg(language).toUtf8()));
        QVERIFY(page.body.contains("href=\"/site.css\""));
    }
};

// Runs the test slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(RestRecordsTest)
#include "rest_records_test.moc"
