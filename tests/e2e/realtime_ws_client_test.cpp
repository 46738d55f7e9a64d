// The App's realtime client against a real brevane-server: its connection states and the events
// it makes of the service's messages.
#include "server_fixture.h"
#include "services/ws_client.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One timeout in milliseconds for every wait in this file. Each QTRY macro keeps running the event
// loop and re-checking its condition until the condition holds or this much time has passed.
constexpr int waitMs = 10000;

// Every event the client publishes, in order.
struct EventLog {
    std::vector<WsServerEventPtr> events;

    // Returns the first logged event at or after *index that dynamic_casts to Event, or nullptr
    // when there is none. With an index, it also moves *index one past the hit, so repeated calls
    // walk through successive matches. For example, with [state, end, state] and index 0, the
    // first call returns events[0] and sets the index to 1, and the next returns events[2] and
    // sets it to 3.
    template <typename Event> const Event* find(int* index = nullptr) const {
        for (std::size_t i = index ? static_cast<std::size_t>(*index) : 0; i < events.size(); ++i)
            if (const auto* event = dynamic_cast<const Event*>(events[i].get())) {
                if (index) *index = static_cast<int>(i) + 1;
                return event;
            }
        return nullptr;
    }
};

} // namespace

class RealtimeWsClientTest : public QObject {
    Q_OBJECT
    ServerProcess m_server;

    QUrl wsUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server.port())); }
    // The access token of a new guest.
    QString guestToken() {
        // Posts an empty JSON object to the guest endpoint, parses the reply into a session and
        // keeps only its access token.
        return sessionFrom(m_server.request("POST", QStringLiteral("/api/v1/guest"), "{}",
                                            {{"Content-Type", "application/json"}}))
            .access;
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    // The handler that fills the log is connected before connect() is called, so events published
    // during the handshake are also recorded.
    void playsAGameAgainstTheServiceBot() {
        WsClientOptions options;
        options.endpoint = wsUrl();
        WsClient client(options);
        EventLog log;
        QObject::connect(&client, &WsClient::events,
                         [&log](const WsServerEventPtr& event) { log.events.push_back(event); });
        // Connecting runs asynchronously while the returned task is held in `opening`. The state
        // is then polled until it reaches connected.
        auto opening = client.connect(guestToken());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), WsConnectionState::connected, waitMs);

        client.sendMatchmaking(QStringLiteral("5+0"), QStringLiteral("bot"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(log.find<WsMatchmakingFoundEvent>(), waitMs);
        const auto* found = log.find<WsMatchmakingFoundEvent>();
        QCOMPARE(found->payload().uid, QStringLiteral("bot"));
        // value_or turns a missing game id into an empty string, which the next check rejects.
        const QString game = found->gameId().value_or(QString());
        QVERIFY(!game.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(log.find<WsOpponentEvent>(), waitMs);
        QCOMPARE(log.find<WsOpponentEvent>()->payload().rtg, std::optional<qint64>(700));
        QTRY_VERIFY_WITH_TIMEOUT(log.find<WsStateEvent>(), waitMs);
        QVERIFY(!log.find<WsStateEvent>()->payload().st.fen.isEmpty());
        // By the time a state event has arrived, the client has recorded a sequence number.
        QCOMPARE(client.lastSequence().has_value(), true);

        client.sendResign(game);
        QTRY_VERIFY_WITH_TIMEOUT(log.find<WsEndEvent>(), waitMs);
        const auto* end = log.find<WsEndEvent>();
        QCOMPARE(end->payload().rsn, std::optional<QString>(QStringLiteral("resign")));
        // The player resigned, so the other side wins: a player on "b" gives "1-0", and any other
        // side gives "0-1".
        QCOMPARE(end->payload().res,
                 found->payload().side == "b" ? QStringLiteral("1-0") : QStringLiteral("0-1"));
        client.dispose();
    }

    void refusedTokenStopsTheClient() {
        WsClientOptions options;
        options.endpoint = wsUrl();
        WsClient client(options);
        EventLog log;
        QObject::connect(&client, &WsClient::events,
                         [&log](const WsServerEventPtr& event) { log.events.push_back(event); });
        // A string the service cannot accept as a token must take the client to the failed state
        // and produce an error event with the code "auth_invalid".
        auto opening = client.connect(QStringLiteral("not-a-token"));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), WsConnectionState::failed, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(log.find<WsErrorEvent>(), waitMs);
        QCOMPARE(log.find<WsErrorEvent>()->payload().c, QStringLiteral("auth_invalid"));
        client.dispose();
    }
};

QTEST_GUILESS_MAIN(RealtimeWsClientTest)
#include "realtime_ws_client_test.moc"
