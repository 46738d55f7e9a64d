/*
 * Builds a GameScreenState over real services running on loopback. A fake game service handles the
 * sessions, a JSON reply server answers ratings, uploads and reports, a scripted realtime server
 * stands in for the live service, and an offline queue is kept in an in-memory secure store. The
 * constructor sets up the canned REST replies and the service lambdas, configures the state, and
 * records every notice and result the state emits. Tests then call openConnected or openMatched,
 * and after that use deliver for each realtime frame, so that each step waits until the controller
 * has handled it. wsFrame builds the realtime envelopes these calls send.
 */
#pragma once

#include "features/auth/account_auth_service.h"
#include "features/game/game_controller.h"
#include "features/game/game_screen_state.h"
#include "features/game/report_service.h"
#include "platform/app_directories.h"
#include "realtime/ws_test_server.h"
#include "results/json_reply_server.h"
#include "services/analysis_engine_io.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "services/rating_service.h"
#include "services/settings/app_settings.h"
#include "session/fake_game_service.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Keys are "t" for the type, "i" fixed at 1, "d" for the data, and "g" only for a non-empty game.
// QJsonObject sorts its keys, so wsFrame("welcome", {}) gives {"d":{},"i":1,"t":"welcome"}.
inline QString wsFrame(const QString& type, const QJsonObject& data, const QString& game = {}) {
    QJsonObject envelope{{"t", type}, {"i", 1}, {"d", data}};
    if (!game.isEmpty()) envelope.insert("g", game);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

// The game id that openMatched places the player into and that tests address their frames to.
inline const QString kScreenGame = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// The game screen's state over real services on loopback: the session part of the game service
// (guest tokens), a scripted realtime service, a REST server for ratings, uploads and reports,
// the real offline queue in a memory secure store and the real engine.
class ScreenFixture {
public:
    // One notice signal: its text and the duration in milliseconds that came with it.
    struct Notice {
        QString text;
        int milliseconds;
    };
    // One resultReady emission, in the order of the signal's arguments.
    struct Result {
        QString result, reason, rating;
        bool report;
    };

    // With `session`, the screen asks the player's session (over the same online service) for
    // its tokens, as in the program.
    explicit ScreenFixture(bool engine = true, bool autoSearch = false, bool session = false)
        : m_dirs(m_dir.path(), m_dir.path()),
          auth(std::make_shared<services::AuthService>([this] { return makeClient(); },
                                                       m_service.base())),
          settings(std::make_shared<AppSettings>(SecureSettingsStorage(&store), rest.base())) {
        // Without `session`, `account` stays null, and so does services.tokens further down.
        if (session)
            account =
                std::make_shared<features::auth::AuthService>(m_service.base(), *auth, &store);
        // Every REST route the screen may call has a canned success reply, so that no request ends
        // in an unexpected status.
        rest.replies["/api/v1/me/preferences"] = {200, "{}"};
        rest.replies["/api/v1/me/games/offline"] = {201, "{}"};
        rest.replies["/api/v1/reports"] = {201, "{}"};
        // By default the player has no ratings; setRatings replaces this reply for a test.
        setRatings(R"({"ratings":[]})");
        // Stored before the state is configured.
        if (autoSearch) settings->setLobbyAutoSearch(true);

        GameScreenServices services;
        // The queue lives in the settings' secure storage. Keeping the same pointer in `queue`
        // lets pendingGames inspect exactly what the screen queued.
        auto queue = services::makePersistentOfflineGameQueue(settings->storage());
        this->queue = queue;
        // The lambda holds a shared pointer to the queue, so the queue stays alive for as long as
        // the state keeps the lambda.
        services.enqueueOfflineGame = [queue](services::OfflineGameDraft draft,
                                              std::optional<QString> owner) {
            return queue->enqueue(std::move(draft), std::move(owner));
        };
        const SecureSettingsStorage storage = settings->storage();
        // The storage is captured by value. Each flush reads the offline games from that same
        // storage.
        services.flushOfflineGames = [storage](QString apiBase, QString token) {
            return services::flushOfflineGames(storage, std::move(apiBase), std::move(token));
        };
        const QString base = rest.base();
        // Each fetch builds its own RatingService and closes it after the result arrives.
        services.fetchMyRatings =
            [base](QString token,
                   std::optional<QString> apiBase) -> QCoro::Task<QList<services::UserRating>> {
            // The service's default base is this test's server, as the build's is the service.
            auto ratings = std::make_shared<services::RatingService>(base);
            auto result = co_await ratings->fetchMyRatings(std::move(token), std::move(apiBase));
            ratings->close();
            co_return result;
        };
        // Passing `engine` as false makes the screen treat the engine as unsupported even where it
        // is available.
        services.engineSupported = [engine] { return engine && AnalysisEngine::isSupported(); };
        services.submitReport = [](QString token, QString apiBase, std::optional<QString> gameId,
                                   QString reason, QString uid) -> QCoro::Task<void> {
            // The shared pointer keeps the service alive across the co_await until the report is
            // submitted.
            auto report = std::make_shared<ReportService>();
            co_await report->submitReport(std::move(token), std::move(apiBase), std::move(gameId),
                                          std::move(reason), std::move(uid));
        };
        services.tokens = account;
        auto options = std::make_unique<GameControllerOptions>();
        // Points the controller's realtime connection at this fixture's test server.
        options->ws.endpoint = ws.url();
        state.configure(settings, auth, std::move(services), std::move(options));
        QObject::connect(&state, &GameScreenState::notice, [this](const QString& text, int ms) {
            notices.append({text, ms});
        });
        QObject::connect(&state, &GameScreenState::resultReady,
                         [this](const QString& result, const QString& reason, const QString& rating,
                                bool report) {
                             results.append({result, reason, rating, report});
                             // Records how many games were still queued at the moment the result
                             // appeared. It stays -1 until a result is shown.
                             queuedWhenShown = pendingGames();
                         });
    }

    void setRatings(const QByteArray& json) { rest.replies["/api/v1/me/ratings"] = {200, json}; }

    // Opens the screen and lets the realtime service welcome it.
    bool openConnected() {
        state.open();
        // open makes the client send "hello". The welcome goes out only after that frame has
        // reached the server, and a timeout returns false.
        if (!QTest::qWaitFor([this] { return ws.framesOfType("hello").size() >= 1; })) return false;
        ws.send(wsFrame("welcome", {}));
        // Done only once the screen shows its lobby body.
        return QTest::qWaitFor([this] { return state.bodyKey() == QLatin1String("lobby"); });
    }
    // Connected and matched into kScreenGame as White against `uid`.
    bool openMatched(const QString& uid = QStringLiteral("u-opponent")) {
        if (!openConnected()) return false;
        // The "mmf" frame matches the player into kScreenGame as White against `uid`.
        return deliver(wsFrame("mmf", {{"g", kScreenGame}, {"uid", uid}, {"side", "w"}}));
    }
    // Sends a frame and waits until the controller has handled it and the changes are out.
    bool deliver(const QString& text) {
        // The spy is created before the send, so an events emission that comes quickly cannot be
        // missed.
        QSignalSpy handled(controller()->wsClient(), &WsClient::events);
        ws.send(text);
        if (!handled.wait(5000)) return false;
        // The events signal fires before the handler's follow-up work has run, so settle lets
        // those posted changes run before the test checks the state.
        settle();
        return true;
    }
    static void settle() {
        // Five passes let events posted by earlier passes run as well.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    GameController* controller() const { return state.controller(); }
    // Blocks until the queue's pending list is read.
    int pendingGames() { return static_cast<int>(waitForTask(queue->pending()).size()); }
    QStringList noticeTexts() const {
        QStringList texts;
        for (const Notice& notice : notices)
            texts << notice.text;
        return texts;
    }

private:
    // Every call builds a new authenticated client from the temporary directories and the memory
    // store.
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(m_dirs, &store);
    }

    // Declared before everything that the initialiser list builds from it. Members are created in
    // declaration order, so m_dir, m_service, store and rest all exist before auth and settings
    // use them.
    QTemporaryDir m_dir;
    FixedAppDirectories m_dirs;
    FakeGameService m_service;

public:
    MemorySecureStore store;
    JsonReplyServer rest;
    WsTestServer ws;
    std::shared_ptr<services::AuthService> auth;
    std::shared_ptr<features::auth::AuthService> account; // with a session only
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<services::OfflineGameQueue> queue;
    // Declared after all the services it uses, so it is destroyed before any of them.
    GameScreenState state;
    QList<Notice> notices;
    QList<Result> results;
    // -1 until the first result is shown.
    int queuedWhenShown = -1;
};
