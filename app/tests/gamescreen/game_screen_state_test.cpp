// The game screen's decisions, through a real controller on loopback services.
#include "features/auth/account_session.h"
#include "features/game/game_board_state.h"
#include "l10n/app_localizations.h"
#include "screen_fixture.h"

namespace {

// The account a token names ("sub"), read without checking it.
QString subOf(const QString& token) {
    // The claims are the token's second dot-separated section, in base64url. A token with no dot
    // gives an empty section and so an empty string.
    const QByteArray claims =
        QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    // A missing or non-string "sub" gives an empty string.
    return QJsonDocument::fromJson(claims).object().value("sub").toString();
}

} // namespace

class GameScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    // Every expected text below is English, so the locale is set once before any test runs.
    void initTestCase() { AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en")); }

    // After is rounded: 1512.4 gives 1512 (+12), 1500.2 gives 1500 shown as (0) with no sign, and
    // 1491.6 gives 1492 (-8). A rank shows only on a first rating, and rank 0 counts as unranked,
    // so a first rating of 1512 at rank 7 reads "1512 · #7".
    void ratingLine_data() {
        QTest::addColumn<int>("before"); // -1: none
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("line");
        QTest::newRow("gain") << 1500 << 1512.4 << 0 << "Rating 1500 → 1512 (+12)";
        QTest::newRow("unchanged") << 1500 << 1500.2 << 3 << "Rating 1500 → 1500 (0)";
        QTest::newRow("loss") << 1500 << 1491.6 << 0 << "Rating 1500 → 1492 (-8)";
        QTest::newRow("first rating unranked") << -1 << 1512.4 << 0 << "Rating 1512";
        QTest::newRow("first rating ranked") << -1 << 1512.4 << 7 << "1512 · #7";
    }
    void ratingLine() {
        QFETCH(int, before);
        QFETCH(double, after);
        QFETCH(int, rank);
        QFETCH(QString, line);
        // -1 in the table stands for no earlier rating.
        const auto previous = before < 0 ? std::nullopt : std::optional<int>(before);
        QCOMPARE(ratingLineText(previous, after, rank), line);
    }

    // Made in QML, the screen takes its services from the session the navigator gives it, and
    // keeps them for as long as it is open; a session over borrowed settings opens nothing.
    void aScreenGivenTheSessionOpensOverItsServices() {
        MemorySecureStore store;
        const QString nowhere = QStringLiteral("http://127.0.0.1:1");
        auto settings = std::make_shared<AppSettings>(SecureSettingsStorage(&store), nowhere);
        settings->setLobbyTimeControl(QStringLiteral("5+3"));
        // The online auth service gets its HTTP client from a coroutine that makes a new network
        // client.
        auto online = std::make_shared<services::AuthService>(
            []() -> QCoro::Task<std::shared_ptr<HttpClient>> {
                co_return std::make_shared<NetworkHttpClient>();
            },
            nowhere);
        auto account = std::make_shared<features::auth::AuthService>(nowhere, *online, &store);

        AccountSession borrowed(account, settings.get());
        GameScreenState unopened;
        unopened.setSession(&borrowed);
        // classBegin then componentComplete, the order in which the QML engine calls them for a
        // declared object. The controller is checked only after both.
        unopened.classBegin();
        unopened.componentComplete();
        QVERIFY(!unopened.controller());

        auto session = std::make_unique<AccountSession>(account, online, settings);
        GameScreenState state;
        state.setSession(session.get());
        state.classBegin();
        state.componentComplete();
        QVERIFY(state.controller());
        QCOMPARE(state.timeControl(), QStringLiteral("5+3"));
        // Once the session and the test's own pointer are dropped, the settings must still be
        // alive, so the open screen holds its own share.
        const std::weak_ptr<AppSettings> kept = settings;
        session.reset();
        settings.reset();
        QVERIFY(!kept.expired());
        state.close();
    }

    void lobbyChoicesGoToTheSettings() {
        ScreenFixture f;
        QVERIFY(f.openConnected());
        f.state.chooseTimeControl("10+5");
        f.state.chooseOpponent("human");
        f.state.chooseSeekMode("near");
        f.state.chooseBotLevel(6);
        // Values that are not a preset or a kind are ignored: the stored choices stay at 10+5 and
        // human.
        f.state.chooseTimeControl("7+0"); // not a preset: ignored
        f.state.chooseOpponent("robot");  // not a kind: ignored
        QCOMPARE(f.settings->lobbyTimeControl(), QStringLiteral("10+5"));
        QCOMPARE(f.settings->lobbyOpponent(), QStringLiteral("human"));
        QCOMPARE(f.settings->lobbySeekMode(), MatchSeekMode::near);
        QCOMPARE(f.settings->botLevel(), 6);
        QCOMPARE(f.state.timeControl(), QStringLiteral("10+5"));
        QCOMPARE(f.state.opponent(), QStringLiteral("human"));

        // A new screen starts from what was stored.
        GameScreenState second;
        auto options = std::make_unique<GameControllerOptions>();
        options->ws.endpoint = f.ws.url();
        // A second screen over the same settings and auth, with its own controller options
        // pointing at the fixture's socket.
        second.configure(f.settings, f.auth, {}, std::move(options));
        second.open();
        // One hello comes from the fixture's screen and one from this one.
        QTRY_COMPARE(f.ws.framesOfType("hello").size(), 2);
        QCOMPARE(second.timeControl(), QStringLiteral("10+5"));
        QCOMPARE(second.seekMode(), MatchSeekMode::near);
        // The offline setup level starts from the stored bot level, 6.
        QCOMPARE(second.offlineSetupLevel(), 6);
    }

    void autoSearchStartsOnceUntilSwitchedOffAndOn() {
        // The second argument switches auto search on, so connecting alone starts a search.
        ScreenFixture f(true, /*autoSearch=*/true);
        QVERIFY(f.openConnected());
        QTRY_COMPARE(f.ws.framesOfType("mm").size(), 1);
        // The service answers with statistics and a queue notice: more changes, no new search.
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 4}, {"q", 1}, {"ag", 0}, {"tg", 9}})));
        // A match with the service bot, the user playing White, then a 0-1 end by resignation.
        QVERIFY(f.deliver(wsFrame("mmf", {{"g", kScreenGame}, {"uid", "bot"}, {"side", "w"}})));
        QVERIFY(f.deliver(wsFrame("end", {{"res", "0-1"}, {"rsn", "resignation"}}, kScreenGame)));
        QTRY_COMPARE(f.results.size(), 1);
        // Back in the lobby, the statistics that follow must not start a second search: the count
        // of mm frames stays at 1.
        f.state.newGameAfterResult();
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 4}, {"q", 0}, {"ag", 0}, {"tg", 10}})));
        QCOMPARE(f.state.bodyKey(), QStringLiteral("lobby"));
        QCOMPARE(f.ws.framesOfType("mm").size(), 1);

        // Turning auto search off and on again starts one new search and keeps the setting stored
        // as on.
        f.state.setAutoSearch(false);
        f.state.setAutoSearch(true);
        QTRY_COMPARE(f.ws.framesOfType("mm").size(), 2);
        QCOMPARE(f.settings->lobbyAutoSearch(), true);
    }

    // "near" asks for ±150 around the rounded rating of the time control's category: blitz 1499.5
    // rounds to 1500, giving 1350 to 1650, and bullet 1199.2 rounds to 1199, giving 1049 to 1349.
    // 10+0 has no rating of its category, so the first entry (bullet) is used. "random" and a bot
    // opponent send no bounds, but the player's rating is still set.
    void findMatchBoundsFollowSeekModeAndOpponent_data() {
        QTest::addColumn<QString>("opponent");
        QTest::addColumn<QString>("seekMode");
        QTest::addColumn<QString>("timeControl");
        QTest::addColumn<int>("rmin"); // -1: none sent
        QTest::addColumn<int>("rmax");
        QTest::addColumn<int>("playerRating");
        QTest::newRow("near picks the blitz rating") << "human"
                                                     << "near"
                                                     << "3+2" << 1350 << 1650 << 1500;
        QTest::newRow("near on bullet") << "any"
                                        << "near"
                                        << "1+0" << 1049 << 1349 << 1199;
        QTest::newRow("random sends no bounds") << "human"
                                                << "random"
                                                << "3+2" << -1 << -1 << 1500;
        QTest::newRow("bot never has bounds") << "bot"
                                              << "near"
                                              << "3+2" << -1 << -1 << 1500;
        QTest::newRow("no rating of the category: the first") << "any"
                                                              << "near"
                                                              << "10+0" << 1049 << 1349 << 1199;
    }
    void findMatchBoundsFollowSeekModeAndOpponent() {
        QFETCH(QString, opponent);
        QFETCH(QString, seekMode);
        QFETCH(QString, timeControl);
        QFETCH(int, rmin);
        QFETCH(int, rmax);
        QFETCH(int, playerRating);
        ScreenFixture f;
        // Bullet is listed first; that is the entry used when a category is missing.
        f.setRatings(R"({"ratings":[{"category":"bullet","rating":1199.2,"rank":0},
                                     {"category":"blitz","rating":1499.5,"rank":4}]})");
        QVERIFY(f.openConnected());
        f.state.chooseOpponent(opponent);
        f.state.chooseSeekMode(seekMode);
        f.state.chooseTimeControl(timeControl);
        waitForTask(f.state.findMatchTask());
        QTRY_COMPARE(f.ws.framesOfType("mm").size(), 1);
        const QJsonObject mm = f.ws.framesOfType("mm").first().data();
        QCOMPARE(mm.value("tc").toString(), timeControl);
        QCOMPARE(mm.value("opp").toString(), opponent);
        // The bounds must be absent exactly when the table says -1; rmax is checked with rmin.
        QCOMPARE(mm.contains("rmin"), rmin >= 0);
        if (rmin >= 0) {
            QCOMPARE(mm.value("rmin").toInt(), rmin);
            QCOMPARE(mm.value("rmax").toInt(), rmax);
        }
        // Set from the fetched ratings even in rows that send no bounds.
        QCOMPARE(f.controller()->playerRating(), std::optional<int>(playerRating));
        // The search used the screen's token for the ratings.
        QVERIFY(f.rest.seen.value("/api/v1/me/ratings")
                    .headers.value("authorization")
                    .startsWith("Bearer "));
    }

    void aFailedRatingFetchStillSearches() {
        ScreenFixture f;
        // The ratings fetch answers 500: the search still goes out, with no bounds and with no
        // notice.
        f.rest.replies["/api/v1/me/ratings"] = {500, "down", "text/plain"};
        QVERIFY(f.openConnected());
        f.state.chooseSeekMode("near");
        waitForTask(f.state.findMatchTask());
        QTRY_COMPARE(f.ws.framesOfType("mm").size(), 1);
        QVERIFY(!f.ws.framesOfType("mm").first().data().contains("rmin"));
        QVERIFY(f.notices.isEmpty());
    }

    void errorCodesGiveOneNoticeEach() {
        ScreenFixture f;
        QVERIFY(f.openMatched());
        // The same code twice gives a single notice. A different code gives its own, shown for
        // 2000 ms.
        QVERIFY(f.deliver(wsFrame("err", {{"c", "rate_limited"}})));
        QVERIFY(f.deliver(wsFrame("err", {{"c", "rate_limited"}})));
        QVERIFY(f.deliver(wsFrame("err", {{"c", "illegal_move"}})));
        QCOMPARE(f.noticeTexts(),
                 QStringList({"Too many actions, slow down", "That move is not legal"}));
        QCOMPARE(f.notices.first().milliseconds, 2000);
    }

    void onlyTheUsersDeclinedOfferGivesANotice() {
        ScreenFixture f;
        QVERIFY(f.openMatched());
        // The opponent offers and the user declines: no notice.
        QVERIFY(f.deliver(wsFrame("notice", {{"c", "draw_offered"}}, kScreenGame)));
        // Declining the opponent's offer is the user's own act, so it gives no notice.
        f.controller()->declineDraw();
        ScreenFixture::settle();
        QVERIFY(f.notices.isEmpty());
        // The user offers and the opponent declines: one notice, for 3 seconds.
        f.controller()->offerDraw();
        ScreenFixture::settle();
        // The opponent declining the user's offer shows "Draw offer declined" for 3000 ms. The
        // statistics frame that follows adds nothing to it.
        QVERIFY(f.deliver(wsFrame("notice", {{"c", "draw_declined"}}, kScreenGame)));
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 2}, {"tg", 1}})));
        QCOMPARE(f.noticeTexts(), QStringList({"Draw offer declined"}));
        QCOMPARE(f.notices.first().milliseconds, 3000);
    }

    // Against a human the dialog has the rating change and a report option. Against the service
    // bot ("bot") it has neither.
    void onlineResultShowsOnceWithTheRatingChange_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("ratingLine");
        QTest::addColumn<bool>("report");
        QTest::newRow("human") << "u-opponent"
                               << "Rating 1500 → 1512 (+12)" << true;
        QTest::newRow("service bot") << "bot"
                                     << "" << false;
    }
    void onlineResultShowsOnceWithTheRatingChange() {
        QFETCH(QString, uid);
        QFETCH(QString, ratingLine);
        QFETCH(bool, report);
        ScreenFixture f;
        // 1500 in blitz before the game; 5+0 falls in blitz here.
        f.setRatings(R"({"ratings":[{"category":"blitz","rating":1500,"rank":0}]})");
        QVERIFY(f.openConnected());
        f.state.chooseTimeControl("5+0");
        waitForTask(f.state.findMatchTask());
        QVERIFY(f.deliver(wsFrame("mmf", {{"g", kScreenGame}, {"uid", uid}, {"side", "w"}})));
        // The ratings change before the end frame, so the fetch after the game reads 1512.4 and
        // the line is "1500 → 1512 (+12)", with no rank because it is not a first rating.
        f.setRatings(R"({"ratings":[{"category":"blitz","rating":1512.4,"rank":2}]})");
        QVERIFY(f.deliver(wsFrame("end", {{"res", "1-0"}, {"rsn", "checkmate"}}, kScreenGame)));
        QTRY_COMPARE(f.results.size(), 1);
        QCOMPARE(f.results.first().result, QStringLiteral("White wins"));
        QCOMPARE(f.results.first().reason, QStringLiteral("by checkmate"));
        QCOMPARE(f.results.first().rating, ratingLine);
        QCOMPARE(f.results.first().report, report);
        // Later changes do not bring the dialog back for the same game.
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 2}, {"tg", 1}})));
        // A statistics frame and a flip both rebuild the screen, but the result must not be shown
        // again.
        f.controller()->toggleFlip();
        ScreenFixture::settle();
        QCOMPARE(f.results.size(), 1);
    }

    // The opponent's card names the opponent, never by the account id: the username the service
    // gives (a guest's in its readable form), else the role.
    void opponentCardShowsAName_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("name"); // "" for a frame without a name
        QTest::addColumn<QString>("shown");
        QTest::newRow("guest") << "2"
                               << "guest_34834239"
                               << "Guest 34834239";
        QTest::newRow("registered player") << "7"
                                           << "night_owl"
                                           << "night_owl";
        QTest::newRow("service that sends no name") << "2"
                                                    << ""
                                                    << "Opponent";
        QTest::newRow("service bot") << "bot"
                                     << ""
                                     << "Brevane Bot";
    }
    void opponentCardShowsAName() {
        QFETCH(QString, uid);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ScreenFixture f;
        QVERIFY(f.openMatched(uid));
        GameBoardState board;
        board.setController(f.controller());
        // With rtg 1500 the card reads "Rating 1500".
        QJsonObject opponent{{"uid", uid}, {"rtg", 1500}};
        if (!name.isEmpty()) opponent.insert("name", name);
        QVERIFY(f.deliver(wsFrame("opp", opponent, kScreenGame)));
        QCOMPARE(board.opponentName(), shown);
        QCOMPARE(board.opponentRatingText(), QStringLiteral("Rating 1500"));
    }

    void aFinishedBotGameIsQueuedOnceBeforeTheDialog() {
        ScreenFixture f;
        // The upload fails with 500, to show that the game is queued before the upload and that
        // the failure stays silent.
        f.rest.replies["/api/v1/me/games/offline"] = {500, "down", "text/plain"};
        QVERIFY(f.openConnected());
        f.state.openOfflineBotSetup();
        QCOMPARE(f.state.bodyKey(), QStringLiteral("offline-setup"));
        // Level 1 moves the body to the board and gives the game a client id.
        waitForTask(f.state.startOfflineBotTask(1));
        QCOMPARE(f.state.bodyKey(), QStringLiteral("board"));
        QCOMPARE(f.controller()->botLevel(), std::optional<int>(1));
        QVERIFY(f.state.offlineClientGameId().has_value());

        // Squares count from a8 = 0, so 52 is e2 and 36 is e4.
        QCOMPARE(f.state.move(52, 36), QStringLiteral("accepted")); // e2e4
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);    // the bot answered
        // The user is White, so resigning gives "Black wins".
        f.controller()->resign();
        QTRY_COMPARE(f.results.size(), 1);
        QCOMPARE(f.results.first().result, QStringLiteral("Black wins"));
        // The game was already in the queue when the dialog was shown.
        QCOMPARE(f.queuedWhenShown, 1);
        const auto pending = waitForTask(f.queue->pending());
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().clientGameId, *f.state.offlineClientGameId());
        QCOMPARE(pending.first().botLevel, 1);
        QCOMPARE(pending.first().moves.first(), QStringLiteral("e2e4"));
        QCOMPARE(pending.first().endReason, std::optional<QString>("resignation"));
        // The upload was tried and its failure is not reported.
        QTRY_VERIFY(f.rest.seen.contains("/api/v1/me/games/offline"));
        QVERIFY(f.notices.isEmpty());
        // Rebuilds do not queue it again; "New game" starts another game at the same level.
        f.controller()->toggleFlip();
        ScreenFixture::settle();
        // Still one: the rebuild did not queue the game again.
        QCOMPARE(f.pendingGames(), 1);
        const QString firstId = *f.state.offlineClientGameId();
        // A new game at the same level, with a new client id, no result, and the dialog not shown.
        f.state.newGameAfterResult();
        QTRY_VERIFY(f.state.offlineClientGameId() != firstId);
        QCOMPARE(f.controller()->botLevel(), std::optional<int>(1));
        QVERIFY(!f.controller()->result().has_value());
        QCOMPARE(f.state.resultShown(), false);
    }

    // A game the store refuses is not presented as kept: the player is told, the game stays
    // listed from memory, and it is stored once the store takes it.
    void aBotGameTheStoreRefusesIsNotPresentedAsKept() {
        ScreenFixture f;
        QVERIFY(f.openConnected());
        waitForTask(f.state.startOfflineBotTask(1));
        // Every write to the queue's key fails from now on.
        f.store.failingWrites.insert(services::kOfflineGameQueueKey);
        f.controller()->resign();
        QTRY_COMPARE(f.results.size(), 1);
        // The refusal is reported for 4000 ms, and the game is still counted as queued from
        // memory, though the store holds nothing under the key.
        QCOMPARE(f.noticeTexts(),
                 QStringList{"This game could not be saved yet. It will be tried again."});
        QCOMPARE(f.notices.first().milliseconds, 4000);
        QCOMPARE(f.queuedWhenShown, 1);
        QVERIFY(!f.store.values.contains(services::kOfflineGameQueueKey));
        // The upload is still tried from the game held in memory.
        QTRY_VERIFY(f.rest.seen.contains("/api/v1/me/games/offline"));

        f.store.failingWrites.clear();
        // With writes allowed again, retryHeld stores the held game under the queue key.
        waitForTask(f.queue->retryHeld());
        QVERIFY(f.store.values.value(services::kOfflineGameQueueKey)
                    .contains(*f.state.offlineClientGameId()));
    }

    void anIllegalMoveShowsInvalidMoveForOneSecond() {
        ScreenFixture f;
        QVERIFY(f.openConnected());
        waitForTask(f.state.startOfflineBotTask(2));
        // 52 to 20 is e2 to e6: it is rejected, "Invalid move" shows for 1000 ms, and no move is
        // recorded.
        QCOMPARE(f.state.move(52, 20), QStringLiteral("rejected")); // e2e6
        QCOMPARE(f.noticeTexts(), QStringList({"Invalid move"}));
        QCOMPARE(f.notices.first().milliseconds, 1000);
        QVERIFY(f.controller()->localUciMoves().isEmpty());
    }

    void withoutTheEngineTheSetupStaysOpen() {
        // Built without the engine, so starting a bot game must fail.
        ScreenFixture f(/*engine=*/false);
        QVERIFY(f.openConnected());
        f.state.openOfflineBotSetup();
        QCOMPARE(f.state.engineAvailable(), false);
        // The failure shows a notice for 4000 ms, leaves the setup open and leaves the controller
        // online.
        waitForTask(f.state.startOfflineBotTask(3));
        QCOMPARE(f.noticeTexts(), QStringList({"Offline bot is not available on this device."}));
        QCOMPARE(f.notices.first().milliseconds, 4000);
        QCOMPARE(f.state.bodyKey(), QStringLiteral("offline-setup"));
        QCOMPARE(f.controller()->mode(), GameMode::online);
        // Closing the setup leaves the offline-setup body.
        f.state.closeOfflineBotSetup();
        QVERIFY(f.state.bodyKey() != QLatin1String("offline-setup"));
    }

    // Minutes into a session the token that was current when the screen opened has expired:
    // the rating line, a report and the offline upload each go out with the session's current one.
    void requestsCarryTheSessionsCurrentToken_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("rating line") << "/api/v1/me/ratings";
        QTest::newRow("report") << "/api/v1/reports";
        QTest::newRow("offline upload") << "/api/v1/me/games/offline";
    }
    void requestsCarryTheSessionsCurrentToken() {
        QFETCH(QString, path);
        ScreenFixture f(true, false, true);
        QVERIFY(f.openConnected());
        // The account must first sign in as a guest so that a token exists.
        QTRY_VERIFY(f.account->mode() == features::auth::AuthMode::guest);
        // The player's account id, read from the current token's sub.
        const QString player = subOf(*f.account->accessToken());
        const QString expired = FakeGameService::jwtFor(player, true, -60);
        // The expired token becomes the session's current one; the request below must not carry
        // it.
        waitForTask(f.account->applyAccessToken(expired));

        // The upload path plays one move against a bot and resigns. The other paths match online
        // with u-1, then either report or end the game, which fetches the ratings.
        if (path == QLatin1String("/api/v1/me/games/offline")) {
            waitForTask(f.state.startOfflineBotTask(1));
            QCOMPARE(f.state.move(52, 36), QStringLiteral("accepted")); // e2e4
            QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
            f.controller()->resign();
        } else {
            QVERIFY(f.deliver(wsFrame("mmf", {{"g", kScreenGame}, {"uid", "u-1"}, {"side", "w"}})));
            if (path == QLatin1String("/api/v1/reports"))
                waitForTask(f.state.reportOpponentTask("Suspected cheating"));
            else
                QVERIFY(
                    f.deliver(wsFrame("end", {{"res", "1-0"}, {"rsn", "checkmate"}}, kScreenGame)));
        }
        QTRY_VERIFY(f.rest.seen.contains(path));
        const QByteArray sent = f.rest.seen.value(path).headers.value("authorization");
        // Not the expired token but the one the account holds when the request is checked.
        QVERIFY(sent != "Bearer " + expired.toUtf8());
        QCOMPARE(sent, "Bearer " + f.account->accessToken().value_or(QString()).toUtf8());
        // The token still names the same player: the account was kept, not replaced.
        QCOMPARE(subOf(*f.account->accessToken()), player);
    }

    void reportsSendTheTrimmedReason_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        // The padded reason is sent trimmed; 201 gives "Report submitted" and 400 gives the error
        // notice. " ab  " trims to "ab", which is too short, so nothing is sent.
        QTest::newRow("sent") << "  Suspected cheating " << 201 << "Report submitted";
        QTest::newRow("refused") << "Suspected cheating" << 400
                                 << "Could not send the report. Please try again.";
        QTest::newRow("too short") << " ab  " << 201 << "Reason too short";
    }
    void reportsSendTheTrimmedReason() {
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(QString, notice);
        ScreenFixture f;
        f.rest.replies["/api/v1/reports"] = {status, "{}"};
        QVERIFY(f.openMatched());
        waitForTask(f.state.reportOpponentTask(reason));
        QCOMPARE(f.noticeTexts(), QStringList({notice}));
        // A request goes out in every row except the one that is too short.
        QCOMPARE(f.rest.seen.contains("/api/v1/reports"),
                 notice != QLatin1String("Reason too short"));
    }
};

// Runs the slots in order under a full application object, with its own event loop for the socket,
// the HTTP calls and the QTRY waits.
QTEST_MAIN(GameScreenStateTest)
#include "game_screen_state_test.moc"
