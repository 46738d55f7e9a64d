/*
 * Drives the home, sign-in and settings screen states and the account validators against a fake
 * game service held by a fresh ShellFixture, which init builds before every test and cleanup
 * destroys, so no session, stored value or rating list carries over from one test to the next.
 * Most tests first put the shared AccountSession into a mode (none, guest through
 * adoptGuestSession, or registered through signIn), then attach a screen state with setSession and
 * read its properties. Asynchronous work is awaited either with waitForTask on the returned task
 * or with QTRY_ macros that spin the event loop until a property settles. The fixture's ratings,
 * ratingsStatus and stored values are changed between calls to steer what the fake service
 * answers.
 */
#include "features/auth/auth_form_state.h"
#include "features/auth/auth_validators.h"
#include "features/home/home_screen_state.h"
#include "features/settings/settings_screen_state.h"
#include "shell_fixture.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

// The home, account and settings states against the loopback game service.
class ShellSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> f;

    // Logs in with the credentials the fake service accepts and waits for the task. It then
    // refreshes the shared session so that the mode and name it reports follow the new login,
    // which the callers check right after.
    void signIn() {
        waitForTask(f->account->login(FakeGameService::kGoodLogin, FakeGameService::kGoodPassword));
        f->session->refresh();
    }

private slots:
    // A new fixture for every test, so each one starts in none mode with the fake service's
    // default answers.
    void init() { f = std::make_unique<ShellFixture>(); }
    // Resetting here destroys this test's session, store and service before the next init builds
    // new ones.
    void cleanup() { f.reset(); }

    // An empty expected error means the input is valid; otherwise it is one of the two messages
    // that validators passes in. Surrounding spaces are accepted. A domain without a dot, a
    // one-letter top level, a non-ASCII local part or a missing at sign each give the invalid
    // message.
    void validators_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << "kim@example.org"
                               << "";
        QTest::newRow("spaces around") << "  kim@example.org "
                                       << "";
        QTest::newRow("empty") << ""
                               << "required";
        QTest::newRow("blank") << "   "
                               << "required";
        QTest::newRow("domain without dot") << "kim@example"
                                            << "invalid";
        QTest::newRow("one-letter top level") << "kim@example.o"
                                              << "invalid";
        QTest::newRow("accented local part") << "kä@example.org"
                                             << "invalid";
        QTest::newRow("no at sign") << "kim.example.org"
                                    << "invalid";
    }
    void validators() {
        QFETCH(QString, email);
        QFETCH(QString, error);
        // A valid address yields a null string, which QString's equality treats as equal to the
        // empty expected column.
        QCOMPARE(AuthValidators::email(email, "invalid", "required"), error);
    }

    void requiredField() {
        // A value of spaces alone counts as missing, while any non-space content passes with no
        // message.
        QCOMPARE(AuthValidators::requiredField("   ", "required"), QStringLiteral("required"));
        QCOMPARE(AuthValidators::requiredField(" pw ", "required"), QString());
    }

    // Loading wins over any value and shows an ellipsis, and no value shows a dash. Otherwise the
    // rating is rounded to whole points, and the rank is appended as " · #N" unless it is 0. For
    // example, 1499.5 rounds to 1500 and rank 12 gives "1500 · #12", while 1612.49 rounds down to
    // 1612.
    void ratingText_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QVariant>("rating");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("text");
        QTest::newRow("loading") << true << QVariant(1500.0) << 3 << "…";
        QTest::newRow("none") << false << QVariant() << 0 << "—";
        QTest::newRow("half rounds up with rank")
            << false << QVariant(1499.5) << 12 << "1500 · #12";
        QTest::newRow("without rank") << false << QVariant(1499.5) << 0 << "1500";
        QTest::newRow("below half") << false << QVariant(1612.49) << 1 << "1612 · #1";
    }
    void ratingText() {
        QFETCH(bool, loading);
        QFETCH(QVariant, rating);
        QFETCH(int, rank);
        QFETCH(QString, text);
        // An invalid QVariant in the table stands for no rating and becomes an empty optional
        // before formatRating sees it.
        const std::optional<double> value =
            rating.isValid() ? std::optional<double>(rating.toDouble()) : std::nullopt;
        QCOMPARE(HomeScreenState::formatRating(value, rank, loading), text);
    }

    // What home shows for each mode: pill and history tile with a session, the account card for
    // everyone not registered, the guest button only without a session.
    void homeBlocksByMode() {
        // Before any login, the state reports no session and shows both the account card and the
        // sessionless controls.
        HomeScreenState state;
        state.setSession(f->session.get());
        QVERIFY(!state.hasSession());
        QVERIFY(state.showAccountCard());
        QVERIFY(state.hasSessionless());

        // A guest token built by the fake service is adopted, and refresh makes the attached state
        // see guest mode. A guest has no username, so the name stays empty.
        waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
        f->session->refresh();
        QVERIFY(state.hasSession());
        QVERIFY(state.guest());
        QVERIFY(state.showAccountCard());
        QVERIFY(!state.hasSessionless());
        QCOMPARE(state.username(), QString());

        // The same state object follows the session into registered mode: the account card goes
        // away and the name comes from the session.
        signIn();
        QVERIFY(state.hasSession());
        QVERIFY(!state.showAccountCard());
        QCOMPARE(state.username(), QStringLiteral("kim"));

        // Registered but without a token: no pill, no history, no account card.
        f->store.values.insert("auth_mode", "registered");
        f->store.values.remove("auth_token");
        // A second AuthService is built over the edited store, so loadSession reads the registered
        // mode with no token rather than the fixture's live session.
        auto reloaded =
            std::make_shared<features::auth::AuthService>(f->service.base(), *f->online, &f->store);
        waitForTask(reloaded->loadSession());
        // Calling setSession again rebinds the state to this second session.
        AccountSession tokenless(reloaded, f->settings.get());
        state.setSession(&tokenless);
        QVERIFY(!state.hasSession());
        QVERIFY(!state.showAccountCard());
    }

    // The pill takes blitz, else the first category; a failure keeps what was shown.
    void ratingPill() {
        waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
        HomeScreenState state;
        state.setSession(f->session.get());
        // The fake service answers the rating request with this list; bullet comes first, yet
        // blitz must be chosen.
        f->ratings = {ShellFixture::rating("bullet", 1400, 0),
                      ShellFixture::rating("blitz", 1499.5, 12)};
        // loading turns true at once, before any answer, so the ellipsis can be checked
        // synchronously.
        state.loadRating();
        QVERIFY(state.loading());
        QCOMPARE(state.ratingText(), QStringLiteral("…"));
        // Spins the event loop until the fake service's answer has been handled.
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ratingText(), QStringLiteral("1500 · #12"));

        // Without blitz, the first entry is used: bullet at 1320 with rank 0, so no rank suffix.
        f->ratings = {ShellFixture::rating("bullet", 1320, 0),
                      ShellFixture::rating("rapid", 1700, 4)};
        state.loadRating();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ratingText(), QStringLiteral("1320"));

        // A 500 status makes the request fail; the text keeps 1320 instead of falling back to the
        // dash.
        f->ratingsStatus = 500;
        state.loadRating();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ratingText(), QStringLiteral("1320"));

        // A successful but empty answer has no category at all, so the dash is shown.
        f->ratingsStatus = 200;
        f->ratings = {};
        state.loadRating();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ratingText(), QStringLiteral("—"));
    }

    // A screen that goes away while its rating is on the way is left alone by the answer.
    void ratingAnswerAfterTheScreenHasGone() {
        waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
        f->ratings = {ShellFixture::rating("blitz", 1500, 1)};
        auto state = std::make_unique<HomeScreenState>();
        state->setSession(f->session.get());
        state->loadRating();
        // The first state is destroyed while its request is still pending.
        state.reset();
        // A later screen's load ends after the first one's answers have come back.
        HomeScreenState later;
        later.setSession(f->session.get());
        later.loadRating();
        QTRY_VERIFY(!later.loading());
        // The session's token was still valid: both asked at once, and the first answer found
        // no screen.
        QCOMPARE(f->ratingsRequests, 2);
        // The later screen shows its own answer from the same rating list.
        QCOMPARE(later.ratingText(), QStringLiteral("1500 · #1"));
    }

    // An empty failure means the login must succeed. Otherwise the column holds the exact text
    // that the form's failed signal carries for the service's refusal.
    void signInErrorMapping_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure");
        QTest::newRow("accepted") << FakeGameService::kGoodPassword << "";
        QTest::newRow("refused") << "wrong"
                                 << "AuthException: login failed: 401 bad credentials";
    }
    void signInErrorMapping() {
        QFETCH(QString, password);
        QFETCH(QString, failure);
        AuthFormState form;
        form.setSession(f->session.get());
        QSignalSpy succeeded(&form, &AuthFormState::succeeded);
        QSignalSpy failed(&form, &AuthFormState::failed);
        // The name has surrounding spaces, and the form is busy as soon as the submit starts.
        form.submitLogin("  kim ", password);
        QVERIFY(form.busy());
        form.submitLogin("kim", password); // ignored while busy
        QTRY_VERIFY(!form.busy());
        // One login request reached the service despite the two submits.
        QCOMPARE(f->service.count("/api/v1/login"), 1);
        if (failure.isEmpty()) {
            QCOMPARE(succeeded.count(), 1);
            QCOMPARE(f->session->mode(), QStringLiteral("registered"));
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(), failure);
            // A refused login leaves the session in none mode, and only failed fires.
            QCOMPARE(f->session->mode(), QStringLiteral("none"));
        }
    }

    // A guest registers: the guest token goes along, the session becomes registered.
    void registrationFromGuest() {
        // The guest session exists before the form sends, so the registration can carry its token.
        waitForTask(f->account->continueAsGuest());
        AuthFormState form;
        form.setSession(f->session.get());
        QSignalSpy succeeded(&form, &AuthFormState::succeeded);
        // Name, email and password all have surrounding spaces. The checks below show that the
        // email reaches the service trimmed while the password is sent exactly as typed.
        form.submitRegister("  Night Owl!! ", " owl@example.org ", " pw ");
        QTRY_COMPARE(succeeded.count(), 1);
        QCOMPARE(f->session->mode(), QStringLiteral("registered"));
        // The last request the fake service saw is the registration itself.
        const auto& seen = f->service.seen.last();
        QCOMPARE(seen.path, QStringLiteral("/api/v1/register"));
        QVERIFY(seen.header("authorization").startsWith("Bearer "));
        const QJsonObject body = QJsonDocument::fromJson(seen.body).object();
        QCOMPARE(body.value("email").toString(), QStringLiteral("owl@example.org"));
        QCOMPARE(body.value("password").toString(), QStringLiteral(" pw "));

        // Settings: after the registration screen closed, the preferences are fetched with the
        // new session's token, then the confirmation shown.
        SettingsScreenState settingsState;
        settingsState.setSession(f->session.get());
        QSignalSpy messages(&settingsState, &SettingsScreenState::message);
        // The first argument reports a completed registration, and "guest" is the mode it started
        // from. Together they select the message about the kept rating.
        settingsState.registrationClosed(true, "guest");
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Account created — your guest rating was kept"));
        QCOMPARE(f->settings->botLevel(), 6); // from the service's preferences
        // The preferences request is the last one seen, and its bearer header is the token the
        // account holds now.
        QCOMPARE(f->service.seen.last().header("authorization"),
                 "Bearer " + f->account->accessToken().value_or(QString()).toUtf8());
    }

    // The settings' account card for each kind of session: its line, the name and account
    // actions of a registered player, or the sign-in buttons with the one to press first filled.
    void settingsAccountCardByMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("createAccountKind");
        QTest::addColumn<QString>("signInKind");
        QTest::newRow("none") << "none"
                              << "Sign in or create an account to sync preferences across devices."
                              << "outlined"
                              << "filled";
        QTest::newRow("guest")
            << "guest"
            << "You are playing as a guest. Create an account to keep your rating permanently."
            << "filled"
            << "outlined";
        QTest::newRow("registered") << "registered"
                                    << "You are signed in with a full account."
                                    << "outlined"
                                    << "outlined";
    }
    void settingsAccountCardByMode() {
        QFETCH(QString, mode);
        QFETCH(QString, subtitle);
        QFETCH(QString, createAccountKind);
        QFETCH(QString, signInKind);
        // Puts the session into the row's mode. The "none" row needs nothing, since a new fixture
        // starts without a session.
        if (mode == QLatin1String("guest")) {
            waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
            f->session->refresh();
        } else if (mode == QLatin1String("registered")) {
            signIn();
        }
        SettingsScreenState state;
        state.setSession(f->session.get());
        // accountMode reports the session's mode as the same string as the row name.
        QCOMPARE(state.accountMode(), mode);
        QCOMPARE(state.accountSubtitle(), subtitle);
        const bool registered = mode == QLatin1String("registered");
        QCOMPARE(state.registered(), registered);
        QCOMPARE(state.offersSignIn(), !registered);
        // The button to press first is "filled": sign-in without a session and account creation
        // for a guest. Both are outlined when registered.
        QCOMPARE(state.createAccountKind(), createAccountKind);
        QCOMPARE(state.signInKind(), signInKind);
        if (registered) QCOMPARE(state.accountName(), QStringLiteral("kim"));
        QVERIFY(state.accountActionsEnabled());
    }

    // Without a session, a cancelled sign-in asks the service for nothing.
    void cancelledSignInFetchesNothing() {
        SettingsScreenState settingsState;
        settingsState.setSession(f->session.get());
        settingsState.loginClosed(false, "none");
        QCOMPARE(f->service.count("/api/v1/me/preferences"), 0);
    }

    // The right row pads the signed-in name with spaces and still matches, so the account is
    // deleted and the session drops to none. A wrong value keeps the account and shows the
    // mismatch notice.
    void deletion_data() {
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("mode");
        QTest::newRow("right") << " kim "
                               << "Your account was deleted."
                               << "none";
        QTest::newRow("wrong") << "nope"
                               << "Password or username did not match."
                               << "registered";
    }
    void deletion() {
        QFETCH(QString, confirmation);
        QFETCH(QString, notice);
        QFETCH(QString, mode);
        signIn();
        SettingsScreenState settingsState;
        settingsState.setSession(f->session.get());
        QSignalSpy notices(f->session.get(), &AccountSession::notice);
        QSignalSpy deleted(f->session.get(), &AccountSession::accountDeleted);
        // A blank confirmation is refused before anything is sent, so busy never turns true.
        settingsState.deleteAccount("   ");
        QVERIFY(!settingsState.busy());
        settingsState.deleteAccount(confirmation);
        // Either way, exactly one notice arrives. accountDeleted fires only in the row that ends
        // in none mode.
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        QCOMPARE(f->session->mode(), mode);
        QCOMPARE(deleted.count(), mode == QLatin1String("none") ? 1 : 0);
    }

    void signOutClosesTheScreen() {
        signIn();
        SettingsScreenState settingsState;
        settingsState.setSession(f->session.get());
        QSignalSpy closed(&settingsState, &SettingsScreenState::closeRequested);
        // The close request comes after the logout has run. The session is then in none mode, and
        // the account yields no token.
        settingsState.logout();
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(f->session->mode(), QStringLiteral("none"));
        QVERIFY(!waitForTask(f->account->currentToken()).has_value());
    }
};

QTEST_GUILESS_MAIN(ShellSessionTest)
#include "shell_session_test.moc"
