/*
 * Drives the history, leaderboard, profile and inbox screen states against one service process,
 * which initTestCase starts and all tests share. Each test builds its own ClientFixture and, where
 * it needs a session, signs in a fresh guest. It seeds games, ratings or announcement files
 * through the fixture helpers or straight into the service's SQLite file, then calls load() and
 * polls loading() until it falls before checking errorText() and the formatted rows. The
 * data-driven tests and a few others call only the static row formatters (gameRow, ratingSumText,
 * playerLineFor, tileFor, accountPageUrl), with no service involved. Because the service is
 * shared, checks on totals across all players use lower bounds rather than exact counts.
 */
#include "features/history/history_screen_state.h"
#include "features/inbox/inbox_panel_state.h"
#include "features/inbox/notification_inbox.h"
#include "features/leaderboard/leaderboard_screen_state.h"
#include "features/profile/profile_screen_state.h"
#include "features/update/update_panel_state.h"
#include "result_screens_fixture.h"
#include "services/announcement_service.h"
#include "store/game_store.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

// The screens' states against brevane-server on loopback: what a player sees after loading,
// failing and trying again, by session.
class ResultScreensTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    QString base() const { return baseOf(m_server); }

    // QVariantList::value returns an invalid QVariant for an index out of range, so a missing row
    // becomes an empty map and the comparisons after it fail instead of crashing.
    static QVariantMap row(const QVariantList& rows, int index) {
        return rows.value(index).toMap();
    }

private slots:
    // If the server does not start, QtTest runs none of the test functions.
    void initTestCase() { QVERIFY(m_server.start()); }

    // A game played offline is uploaded first and then listed with its opponent.
    void historyShowsUploadedGames() {
        ClientFixture client(base());
        client.signInAsGuest(newGuest(m_server));
        // The game is queued after sign-in, so the load finds both a session and something to
        // upload before it lists the history.
        client.queueFoolsMate();

        HistoryScreenState state;
        // loading() is already true before any load has been asked for.
        QVERIFY(state.loading());
        state.setSession(client.session.get());
        state.load();
        // The load is still running right after load() returns; the work continues asynchronously
        // and the next poll waits for it.
        QVERIFY(state.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.errorText(), QString());
        QCOMPARE(state.games().size(), 1);
        const QVariantMap game = row(state.gameRows(), 0);
        // The service's bot is named as on the game screen.
        QCOMPARE(game["title"].toString(), QStringLiteral("Brevane Bot · Loss"));
        QVERIFY2(game["subtitle"].toString().endsWith(QStringLiteral("bot 3")),
                 qPrintable(game["subtitle"].toString()));
        // The queued game carries no rating change, so the trailing column falls back to "—", as
        // the "offline bot game" row of gameRows also shows.
        QCOMPARE(game["trailing"].toString(), QStringLiteral("—"));
        QCOMPARE(state.opponents().size(), 1);
        const QVariantMap opponent = row(state.opponentRows(), 0);
        QCOMPARE(opponent["title"].toString(), QStringLiteral("Brevane Bot"));
        // One lost game gives "1 games · 0W 1L 0D". With no rating change, the opponent's rating
        // sum is "0".
        QCOMPARE(opponent["subtitle"].toString(), QStringLiteral("1 games · 0W 1L 0D"));
        QCOMPARE(opponent["trailing"].toString(), QStringLiteral("0"));
        // The queue was emptied by the upload.
        QVERIFY(!client.store.values.value(QLatin1String(services::kOfflineGameQueueKey))
                     .contains(QStringLiteral("f2f3")));
    }

    // A player with more games than one page sees the newest first and the older ones on asking,
    // each game once, until there are no more.
    void historyShowsOlderGamesOnAsking() {
        ClientFixture client(base());
        const Session player = newGuest(m_server);
        client.signInAsGuest(player);
        // The count is five more than one page, so exactly two pages are needed: a full one, then
        // five games.
        const int played = services::GameHistoryService::kPageSize + 5;
        {
            // The block limits the direct database handles to the seeding, before the client asks
            // the service for anything.
            Database db(QDir(m_server.dataDir()).filePath(QStringLiteral("brevane.sqlite")));
            GameStore games(db);
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
            for (int i = 0; i < played; ++i) {
                FinishedGame game;
                game.white.userId = player.userId.toLongLong();
                game.black.botLevel = 2;
                game.moves = QStringList{"f2f3", "e7e5", "g2g4", "d8h4"};
                game.result = QStringLiteral("0-1");
                game.endReason = QStringLiteral("checkmate");
                game.startedAt = start;
                // Two games end in each second: the order must still hold across pages.
                game.endedAt = start.addSecs(60 + i / 2);
                games.store(game);
            }
        }
        HistoryScreenState state;
        state.setSession(client.session.get());
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.games().size(), services::GameHistoryService::kPageSize);
        QVERIFY(state.hasMoreGames());
        state.loadMore();
        QVERIFY(state.loadingMore());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loadingMore(), 10000);
        QCOMPARE(state.games().size(), played);
        QVERIFY(!state.hasMoreGames());
        // Counting distinct ids catches a game repeated across the page boundary, which the size
        // check alone would miss if another game were skipped at the same time.
        QSet<QString> ids;
        for (const auto& game : state.games())
            ids.insert(game.id);
        QCOMPARE(ids.size(), played);
    }

    void historyWithoutSessionAsksToSignIn() {
        // Without signInAsGuest the session has no token, so load() settles at once: it never
        // enters loading and asks the player to sign in.
        ClientFixture client(base());
        HistoryScreenState state;
        state.setSession(client.session.get());
        state.load();
        QVERIFY(!state.loading());
        QVERIFY(state.signInRequired());
        QCOMPARE(state.errorText(), QStringLiteral("Sign in to see match history."));
        QVERIFY(state.gameRows().isEmpty());
    }

    // A token the service refuses shows the failure; trying again with a good one shows content.
    void historyFailureThenRetry() {
        ClientFixture client(base());
        client.signInAsGuest(newGuest(m_server));
        const QString good = *client.account->accessToken();
        // The good token with its last four characters replaced by "AAAA" is one the service
        // refuses with 401.
        waitForTask(client.account->applyAccessToken(good.left(good.size() - 4) + "AAAA"));

        HistoryScreenState state;
        state.setSession(client.session.get());
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QVERIFY2(state.errorText().startsWith(QStringLiteral("GameHistoryException: me/games "
                                                             "failed: 401")),
                 qPrintable(state.errorText()));
        // A refused token counts as a failure, not as a missing session, so signInRequired stays
        // false.
        QVERIFY(!state.signInRequired());

        waitForTask(client.account->applyAccessToken(good));
        // After the good token is restored, load() clears the old error at once, before the
        // request completes.
        state.load();
        QVERIFY(state.loading());
        QCOMPARE(state.errorText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.errorText(), QString());
        // A fresh guest with nothing queued: the successful load yields no rows.
        QVERIFY(state.gameRows().isEmpty());
    }

    // A load still running when the screen goes away ends without touching it; the sanitizer
    // run sees any use after free while a second screen's load runs to its end.
    void historyClosedWhileLoading() {
        ClientFixture client(base());
        client.signInAsGuest(newGuest(m_server));
        client.queueFoolsMate();
        // This screen state is deleted right after load(), while its request is still in flight.
        // The completing request must not touch it, and the second screen's load must still finish
        // cleanly.
        auto* gone = new HistoryScreenState;
        gone->setSession(client.session.get());
        gone->load();
        delete gone;
        HistoryScreenState shown;
        shown.setSession(client.session.get());
        shown.load();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.loading(), 10000);
        QCOMPARE(shown.errorText(), QString());
    }

    // Ratings, delta and bot level are QVariant columns so that an invalid QVariant can mean the
    // value is absent.
    void gameRows_data() {
        QTest::addColumn<QString>("timeControl");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<QVariant>("delta");
        QTest::addColumn<QVariant>("bot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("trailing");
        // `none` is an invalid QVariant, which the number lambda in gameRows turns into
        // std::nullopt.
        const QVariant none;
        // A win from 1500 to 1512 gives the title "ana · Win", the subtitle "time control ·
        // category · before→after" and the signed delta "+12" as trailing text.
        QTest::newRow("gain") << "3+2"
                              << "win" << QVariant(1500) << QVariant(1512) << QVariant(12) << none
                              << "ana · Win"
                              << "3+2 · blitz · 1500→1512"
                              << "+12";
        QTest::newRow("no change")
            << "3+2"
            << "draw" << QVariant(1500) << QVariant(1500) << QVariant(0) << none << "ana · Draw"
            << "3+2 · blitz · 1500→1500"
            << "0";
        QTest::newRow("loss") << "3+2"
                              << "loss" << QVariant(1500) << QVariant(1495) << QVariant(-5) << none
                              << "ana · Loss"
                              << "3+2 · blitz · 1500→1495"
                              << "-5";
        // With no rating before, the arrow part gives way to the bot level even though a rating
        // after is set, and the trailing text becomes "—".
        QTest::newRow("no before")
            << "3+2"
            << "loss" << none << QVariant(1495) << none << QVariant(4) << "ana · Loss"
            << "3+2 · blitz · bot 4"
            << "—";
        // A result outside win, draw and loss is shown in the title as given ("aborted"), and with
        // no ratings the subtitle stops at the category.
        QTest::newRow("other result")
            << "3+2"
            << "aborted" << none << none << none << none << "ana · aborted"
            << "3+2 · blitz"
            << "—";
        // An empty time control also empties the category (see the line setting game.category), so
        // the subtitle is only "bot 3".
        QTest::newRow("offline bot game")
            << ""
            << "loss" << none << none << none << QVariant(3) << "ana · Loss"
            << "bot 3"
            << "—";
    }
    void gameRows() {
        QFETCH(QString, timeControl);
        QFETCH(QString, result);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(QVariant, delta);
        QFETCH(QVariant, bot);
        services::GameHistoryEntry game;
        game.opponentName = QStringLiteral("ana");
        // The service gives games played offline neither time control nor category.
        game.timeControl = timeControl;
        game.category = timeControl.isEmpty() ? QString() : QStringLiteral("blitz");
        game.result = result;
        // An invalid QVariant becomes nullopt; any other value becomes its toInt().
        const auto number = [](const QVariant& v) {
            return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
        };
        game.ratingBefore = number(before);
        game.ratingAfter = number(after);
        game.ratingDelta = number(delta);
        game.botLevel = number(bot);
        const QVariantMap shown = HistoryScreenState::gameRow(game);
        QTEST(shown["title"].toString(), "title");
        QTEST(shown["subtitle"].toString(), "subtitle");
        QTEST(shown["trailing"].toString(), "trailing");
    }

    // Positive sums get an explicit "+", zero has no sign, and negative sums keep their "-".
    void opponentSums() {
        QCOMPARE(HistoryScreenState::ratingSumText(-7), QStringLiteral("-7"));
        QCOMPARE(HistoryScreenState::ratingSumText(0), QStringLiteral("0"));
        QCOMPARE(HistoryScreenState::ratingSumText(9), QStringLiteral("+9"));
    }

    // Twelve settled players and one newcomer: 10 rows, then 100; the player's own blitz line.
    void leaderboardLimitsAndOwnRow() {
        QList<Session> players;
        for (int i = 0; i < 12; ++i) {
            players << newGuest(m_server);
            // Odd i scores 1.0 and even i scores 0.5, so six players win all 30 games and six draw
            // all 30; thirty games each make every one of them settled.
            seedBlitz(m_server, players.last(), 30, i % 2 ? 1.0 : 0.5);
        }
        const Session newcomer = newGuest(m_server);
        // A single result keeps the newcomer provisional.
        seedBlitz(m_server, newcomer, 1, 1.0);

        ClientFixture client(base());
        client.signInAsGuest(players.first());
        LeaderboardScreenState state;
        // The default limit is 10 before any load.
        QCOMPARE(state.limit(), 10);
        state.setSession(client.session.get());
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.errorText(), QString());
        QCOMPARE(state.entries().size(), 10);
        QCOMPARE(row(state.entryRows(), 0)["rank"].toString(), QStringLiteral("#1"));
        // A top row's subtitle is the games played and the account kind: "30 · Guest".
        QCOMPARE(row(state.entryRows(), 0)["subtitle"].toString(), QStringLiteral("30 · Guest"));
        QVERIFY(state.playerRating().has_value());
        QVERIFY(state.playerRating()->rank >= 1);
        // The player line is "rounded rating · #rank".
        QCOMPARE(state.playerLine(), QStringLiteral("%1 · #%2")
                                         .arg(qRound(state.playerRating()->rating))
                                         .arg(state.playerRating()->rank));
        QVERIFY(!state.playerProvisional());

        // The spy is attached here so the later call with an unchanged limit can be shown to emit
        // nothing.
        QSignalSpy changes(&state, &LeaderboardScreenState::changed);
        // Changing the limit starts a new load by itself, without a call to load().
        state.setLimit(100);
        QCOMPARE(state.limit(), 100);
        QVERIFY(state.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // At least 13 rather than exactly 13, because the shared service also holds players seeded
        // by other tests.
        QVERIFY(state.entries().size() >= 13);
        bool newcomerShown = false;
        for (const QVariant& entry : state.entryRows()) {
            const QVariantMap shown = entry.toMap();
            // A guest is listed by the readable form of its username.
            QVERIFY(newcomer.username.startsWith(QStringLiteral("guest_")));
            // The newcomer's row title is "Guest " followed by its username without the
            // six-character "guest_" prefix.
            if (shown["title"].toString() != QStringLiteral("Guest ") + newcomer.username.mid(6))
                continue;
            newcomerShown = true;
            // A provisional player gets no rank and is shown with "—" and "Provisional" in its
            // subtitle.
            QCOMPARE(shown["rank"].toString(), QStringLiteral("—"));
            QCOMPARE(shown["subtitle"].toString(), QStringLiteral("1 · Provisional · Guest"));
        }
        QVERIFY(newcomerShown);

        changes.clear();
        state.setLimit(100); // already shown: nothing happens
        QVERIFY(changes.isEmpty());
        QVERIFY(!state.loading());
        // Going back to 10 reloads, and the board is cut back to ten entries.
        state.setLimit(10);
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.entries().size(), 10);
    }

    void playerLines_data() {
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("line");
        // Rank 0 means unranked and gives "Rating 1523"; rank 7 gives "1523 · #7". Both use 1523.4
        // rounded.
        QTest::newRow("unranked") << 0 << "Rating 1523";
        QTest::newRow("ranked") << 7 << "1523 · #7";
    }
    void playerLines() {
        QFETCH(int, rank);
        services::UserRating rating;
        rating.rating = 1523.4;
        rating.rank = rank;
        QTEST(LeaderboardScreenState::playerLineFor(rating), "line");
    }

    // A stopped service shows the failure; with the service back, trying again shows the board.
    void leaderboardFailureThenRetry() {
        // This test runs its own server, so stopping it leaves the shared one untouched.
        ServerProcess server;
        QVERIFY(server.start());
        // The fixture is built while the server runs; the server is then stopped, so every request
        // from this client fails.
        ClientFixture gone(baseOf(server));
        server.stop();

        LeaderboardScreenState state;
        state.setSession(gone.session.get());
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QVERIFY(!state.errorText().isEmpty());
        // When the load fails, no player line is shown.
        QCOMPARE(state.playerLine(), QString());

        QVERIFY(server.start());
        // The base URL is read again after the restart, because it comes from the process's port.
        ClientFixture back(baseOf(server));
        state.setSession(back.session.get());
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.errorText(), QString());
        QVERIFY(state.entries().isEmpty()); // nobody has played there
    }

    void profileByMode() {
        ClientFixture client(base());
        ProfileScreenState state;
        state.setSession(client.session.get());
        state.load();
        // Without a session, the title says so and the ratings and history sections stay hidden;
        // load() fetches no ratings.
        QCOMPARE(state.title(), QStringLiteral("You are not signed in"));
        QVERIFY(!state.showRatings());
        QVERIFY(!state.showHistory());
        QVERIFY(!state.ratings().has_value());

        const Session guest = newGuest(m_server);
        // Three wins are seeded before sign-in, so the blitz tile reads above 1500 and is still
        // provisional.
        seedBlitz(m_server, guest, 3, 1.0);
        client.signInAsGuest(guest);
        // Signing in changes the title without a new load: the state follows the session it was
        // given.
        QCOMPARE(state.title(), QStringLiteral("Guest player"));
        QCOMPARE(state.avatarLetter(), QStringLiteral("G"));
        QVERIFY(state.guest());
        QVERIFY(state.showRatings() && state.showHistory() && !state.registered());
        state.load();
        QVERIFY(state.loading());
        // While loading, tile 1 (blitz) shows "…" as its value.
        QCOMPARE(row(state.tiles(), 1)["value"].toString(), QStringLiteral("…"));
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // There are four rating categories. Tile 0 belongs to a category with no games and reads
        // "0 games · provisional".
        QCOMPARE(state.ratings()->size(), 4);
        const QVariantMap blitz = row(state.tiles(), 1);
        QCOMPARE(blitz["label"].toString(), QStringLiteral("Blitz"));
        QCOMPARE(blitz["line"].toString(), QStringLiteral("3 games · provisional"));
        QVERIFY(blitz["value"].toString().toInt() > 1500);
        QCOMPARE(row(state.tiles(), 0)["line"].toString(), QStringLiteral("0 games · provisional"));
    }

    void ratingTiles() {
        // With no rating at all, the tile shows "—" and "No rated games yet".
        QCOMPARE(ProfileScreenState::tileFor("rapid", std::nullopt, false)["value"].toString(),
                 QStringLiteral("—"));
        QCOMPARE(ProfileScreenState::tileFor("rapid", std::nullopt, false)["line"].toString(),
                 QStringLiteral("No rated games yet"));
        services::UserRating settled;
        settled.category = QStringLiteral("classical");
        settled.rating = 1612.5;
        settled.gamesPlayed = 40;
        settled.isProvisional = false;
        settled.rank = 3;
        const QVariantMap tile = ProfileScreenState::tileFor("classical", settled, false);
        // 1612.5 is shown rounded as "1613". A settled rating with rank 3 gives "40 games · #3",
        // with no "provisional".
        QCOMPARE(tile["value"].toString(), QStringLiteral("1613"));
        QCOMPARE(tile["line"].toString(), QStringLiteral("40 games · #3"));
        // "tr" gets an account path without a language prefix, while "en" gets "/en/account".
        QCOMPARE(ProfileScreenState::accountPageUrl("https://b.example", "tr"),
                 QStringLiteral("https://b.example/hesap"));
        QCOMPARE(ProfileScreenState::accountPageUrl("https://b.example", "en"),
                 QStringLiteral("https://b.example/en/account"));
    }

    // A registered player signs out from the profile: the session and the token go.
    void profileLogout() {
        ClientFixture client(base());
        waitForTask(client.account->registerAccount(QStringLiteral("Pia Profile"),
                                                    QStringLiteral("pia@example.org"),
                                                    QStringLiteral("correct horse 42")));
        // The account is registered through the account service, so the session has to be
        // refreshed to pick it up.
        client.session->refresh();
        ProfileScreenState state;
        state.setSession(client.session.get());
        QVERIFY(state.registered());
        QVERIFY(!state.title().isEmpty());
        QCOMPARE(state.subtitle(), QString());
        // The avatar letter is the first character of the title, upper-cased.
        QCOMPARE(state.avatarLetter(), state.title().left(1).toUpper());
        QVERIFY(waitForTask(client.account->currentToken()).has_value());
        // Logout runs asynchronously: the title is polled, and only then is the stored token
        // checked to be gone.
        state.logout();
        QTRY_COMPARE_WITH_TIMEOUT(state.title(), QStringLiteral("You are not signed in"), 10000);
        QVERIFY(!waitForTask(client.account->currentToken()).has_value());
    }

    // The bell's count over the service's announcements and an offered update: it follows the
    // read marks and survives a restart of the program.
    void inboxCountFollowsReadMarks() {
        // Two published announcements are written into the service's data directory; together with
        // the offered update they make three inbox items.
        writeDataFile(m_server, "announcements.json",
                      R"([{"id":"a1","title_en":"Spring cup","title_tr":"Bahar kupası",)"
                      R"("body_en":"Join","body_tr":"Katıl","published_at":"2026-03-01T00:00:00Z",)"
                      R"("published":true},{"id":"a2","title_en":"New boards","title_tr":"Yeni )"
                      R"(tahtalar","published_at":"2026-02-01T00:00:00Z","published":true}])");
        MemorySecureStore store;
        ReleaseInfo release{QStringLiteral("1.2.0"), 40,
                            QStringLiteral("https://downloads.example.org/brevane-1.2.0.tar.gz"),
                            QString(), QString()};
        {
            // The inbox and panel live in this block, so both are destroyed before the second
            // inbox reads the same store.
            NotificationInbox inbox(SecureSettingsStorage(&store),
                                    std::make_shared<services::AnnouncementService>(base()));
            InboxPanelState panel;
            panel.setInbox(&inbox);
            panel.setLanguage(QStringLiteral("tr"));
            waitForTask(inbox.refresh(release));
            // Three unread items: the offered update and the two announcements.
            QCOMPARE(panel.unreadCount(), 3);
            const QVariantList rows = panel.rows();
            // The update item comes first, with an id made of "soft:", the version and the build.
            // The announcements follow with "ann:" ids, a1 before a2.
            QCOMPARE(row(rows, 0)["id"].toString(), QStringLiteral("soft:1.2.0:40"));
            QCOMPARE(row(rows, 0)["title"].toString(), QStringLiteral("Güncelleme var · 1.2.0"));
            QCOMPARE(row(rows, 0)["body"].toString(), QStringLiteral("Yeni bir sürüm hazır."));
            QCOMPARE(row(rows, 0)["canUpdate"].toBool(), true);
            QCOMPARE(row(rows, 0)["icon"].toString(), QStringLiteral("system_update"));
            QCOMPARE(row(rows, 1)["title"].toString(), QStringLiteral("Bahar kupası"));
            QCOMPARE(row(rows, 2)["id"].toString(), QStringLiteral("ann:a2"));
            QCOMPARE(row(rows, 2)["icon"].toString(), QStringLiteral("campaign"));

            QSignalSpy opened(&panel, &InboxPanelState::itemOpened);
            panel.open(QStringLiteral("ann:a1"));
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(panel.unreadCount(), 2);
            QCOMPARE(row(panel.rows(), 1)["unread"].toBool(), false);
            // The write count is taken here so that opening an already-read item can be shown to
            // write nothing.
            const int writes = store.writeLog.size();
            panel.open(QStringLiteral("ann:a1"));
            QTRY_COMPARE(opened.size(), 2);
            QCOMPARE(store.writeLog.size(), writes); // already read: nothing written
            panel.markAllRead();
            QTRY_COMPARE(panel.unreadCount(), 0);
        }
        // A new inbox over the same secure store must read the read marks back: all three items
        // are known and none is unread.
        NotificationInbox restarted(SecureSettingsStorage(&store),
                                    std::make_shared<services::AnnouncementService>(base()));
        waitForTask(restarted.refresh(release));
        QCOMPARE(restarted.items().size(), 3);
        QCOMPARE(restarted.unreadCount(), 0);
        // The update item's id includes the build, so build 41 is a new item and the only unread
        // one.
        release.build = 41; // a new build is a new, unread item
        waitForTask(restarted.refresh(release));
        QCOMPARE(restarted.unreadCount(), 1);
    }
};

QTEST_MAIN(ResultScreensTest)
#include "result_screens_test.moc"
