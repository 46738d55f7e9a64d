/*
 * Qt Test cases for flushOfflineGames and OfflineGameSync, the pass that uploads queued offline
 * games. Each test fills a MemorySecureStore or YieldingSecureStore through the queue, runs a pass
 * against an OfflineGamesServer on loopback with scripted replies, and then checks three things:
 * the requests the server kept, the games left queued, and the failure record under
 * kOfflineGameFailuresKey. The helpers build a fresh queue object for every read or write.
 * queuedIds lists what a queue reports, and storedIds parses only the text actually written.
 */
#include "offline_games_server.h"
#include "platform/secure_store.h"
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "session/fake_game_service.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"
#include "yielding_secure_store.h"

#include <QTest>

using namespace services;
using Reply = OfflineGamesServer::Reply;

namespace {

OfflineGameDraft draft(const QString& id) {
    OfflineGameDraft d;
    d.clientGameId = id;
    d.botLevel = 2;
    d.moves = {QStringLiteral("f2f3"), QStringLiteral("e7e5"), QStringLiteral("g2g4"),
               QStringLiteral("d8h4")};
    d.startedAt = *parseOfflineTimestamp(QStringLiteral("2024-03-05T14:00:00Z"));
    d.endedAt = *parseOfflineTimestamp(QStringLiteral("2024-03-05T14:01:00.250Z"));
    d.endReason = QStringLiteral("checkmate");
    return d;
}

// Uses pending(), which also lists games held after a refused write, unlike storedIds.
QStringList queuedIds(SecureStore& store) {
    QStringList out;
    for (const auto& d :
         waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))->pending()))
        out.append(d.clientGameId);
    return out;
}

void enqueue(SecureStore& store, const QStringList& ids) {
    auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
    for (const QString& id : ids)
        waitForTask(queue->enqueue(draft(id)));
}

// Every call builds a new SecureSettingsStorage over the same store, with "tok" as the default
// token.
void flush(SecureStore& store, const QString& base, const QString& token = QStringLiteral("tok")) {
    waitForTask(flushOfflineGames(SecureSettingsStorage(&store), base, token));
}

// The stored value must be a JSON array of objects with client_game_id; parse throws on anything
// else, including a missing value.
QStringList storedIds(const MemorySecureStore& store) {
    QStringList out;
    for (const auto& entry :
         nlohmann::json::parse(store.values.value(kOfflineGameQueueKey).toStdString()))
        out.append(QString::fromStdString(entry["client_game_id"].get<std::string>()));
    return out;
}

// An access token of the account `subject`, as the service signs them (the client reads the
// claims only).
QString tokenOf(const QByteArray& subject) {
    // Each part is base64url without padding, joined by dots as header.payload.signature. The
    // signature part is fixed.
    const auto part = [](const QByteArray& json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                               part(R"({"sub":")" + subject + R"(","exp":4102444800})") +
                               ".c2lnbmF0dXJl");
}

// A stored queue entry as the game screen stores it: the draft with the account that played it.
QString entryOf(const QString& id, std::optional<QString> owner) {
    auto json = draft(id).toJson();
    // The owner key is added only when given, so nullopt gives an entry shaped like one queued
    // before owners were kept.
    if (owner) json["owner"] = owner->toStdString();
    return QString::fromStdString(json.dump());
}

} // namespace

class OfflineSyncTest : public QObject {
    Q_OBJECT

private slots:
    void uploadRequestCarriesTheDraft() {
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a"});
        // The fallback reply is 200, which accepts the game.
        flush(store, server.base(), QStringLiteral("secret-token"));
        QCOMPARE(server.seen.size(), 1);
        const auto& seen = server.seen.first();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.authorization, QByteArray("Bearer secret-token"));
        QCOMPARE(seen.contentType, QByteArray("application/json"));
        // The body is exactly the draft's JSON dump, with nothing added.
        QCOMPARE(seen.body, QByteArray::fromStdString(draft(QStringLiteral("a")).toJson().dump()));
        QCOMPARE(queuedIds(store), QStringList());
    }

    // Each row runs passes with the scripted replies for one queued game.
    void repliesDecideWhatStays_data() {
        // Each pass consumes one scripted reply in order.
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("record"); // the failure record left, as JSON, or ""
        QTest::newRow("200 accepted") << QList<Reply>{{200, "{}"}} << false << "";
        // Only 200 removes a game; 201, 401 and 5xx keep it and leave no record.
        QTest::newRow("201 is not acceptance") << QList<Reply>{{201, "{}"}} << true << "";
        QTest::newRow("server trouble") << QList<Reply>{{503, "busy"}} << true << "";
        QTest::newRow("unauthorised") << QList<Reply>{{401, "no"}} << true << "";
        // A 400 records its body and a count of identical bodies in a row.
        QTest::newRow("two identical 400s") << QList<Reply>{{400, "bad moves"}, {400, "bad moves"}}
                                            << true << R"({"a":{"body":"bad moves","count":2}})";
        // The third identical 400 drops the game, and its record goes with it.
        QTest::newRow("third identical 400 drops the game")
            << QList<Reply>{{400, "bad moves"}, {400, "bad moves"}, {400, "bad moves"}} << false
            << "";
        // A different body resets the count to 1 and keeps the game.
        QTest::newRow("another body restarts the count")
            << QList<Reply>{{400, "bad moves"}, {400, "bad moves"}, {400, "bad time"}} << true
            << R"({"a":{"body":"bad time","count":1}})";
        // A 500 leaves the record alone: x counts 1, stays 1 after the 500, then 2, then 3, which
        // drops the game.
        QTest::newRow("a 500 between keeps the count")
            << QList<Reply>{{400, "x"}, {500, ""}, {400, "x"}, {400, "x"}} << false << "";
        QTest::newRow("acceptance clears an earlier record")
            << QList<Reply>{{400, "bad moves"}, {200, "{}"}} << false << "";
    }
    void repliesDecideWhatStays() {
        QFETCH(QList<Reply>, replies);
        QFETCH(bool, queued);
        QFETCH(QString, record);
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a"});
        server.script = replies;
        // One flush per scripted reply, stopping early once the queue is empty. The size check
        // then shows that each pass sends exactly one request.
        for (int pass = 0; pass < replies.size() && !queuedIds(store).isEmpty(); ++pass)
            flush(store, server.base());
        QCOMPARE(server.seen.size(), replies.size());
        QCOMPARE(queuedIds(store), queued ? QStringList{"a"} : QStringList());
        // A missing record reads as an empty string through value(), matching the "" rows.
        QCOMPARE(store.values.value(kOfflineGameFailuresKey), record);
    }

    // "a" has a fractional count of 2.7, which reads as 2, so its next identical 400 makes 3 and
    // drops it. "b" has a body that is not text, so its record counts as absent and its 400 starts
    // a new record at 1. "d" is not a record object and is discarded.
    void failureRecordsAreReadLeniently() {
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a", "b"});
        // "b" has a foreign record, "c" a record of a game no longer queued.
        store.values.insert(kOfflineGameFailuresKey,
                            R"({"a":{"body":"x","count":2.7},"b":{"body":1,"count":1},)"
                            R"("c":{"body":"y","count":1},"d":5})");
        server.script = {{400, "x"}, {400, "x"}};
        flush(store, server.base());
        QCOMPARE(queuedIds(store), QStringList{"b"});
        // The record of "c" is kept although "c" is not queued, and b's new record follows it.
        QCOMPARE(store.values.value(kOfflineGameFailuresKey),
                 QStringLiteral(R"({"c":{"body":"y","count":1},"b":{"body":"x","count":1}})"));

        // An unreadable record text counts as no records at all: "b" starts again at 1, and "c" is
        // gone.
        store.values.insert(kOfflineGameFailuresKey, QStringLiteral("not json"));
        server.script = {{400, "x"}};
        flush(store, server.base());
        QCOMPARE(store.values.value(kOfflineGameFailuresKey),
                 QStringLiteral(R"({"b":{"body":"x","count":1}})"));
    }

    void unreachableServiceKeepsEveryGame() {
        MemorySecureStore store;
        enqueue(store, {"a", "b"});
        // Without a reply nothing is removed, so both games stay queued.
        flush(store, refusingBase());
        QCOMPARE(queuedIds(store), (QStringList{"a", "b"}));
        // A foreign base URL is the same as no reply.
        flush(store, QStringLiteral("not a url"));
        QCOMPARE(queuedIds(store), (QStringList{"a", "b"}));
    }

    void emptyTokenSendsNothing() {
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a"});
        // An empty token means no request is sent at all.
        flush(store, server.base(), QString());
        QCOMPARE(server.seen.size(), 0);
        QCOMPARE(queuedIds(store), QStringList{"a"});
    }

    // A game that the store refused is held in memory: the next pass stores it once the store
    // answers, or uploads it while the store still refuses.
    void aGameTheStoreRefusedIsKeptForTheNextPass() {
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a"});
        store.failingWrites.insert(kOfflineGameQueueKey);
        // The enqueue of "b" throws because the write fails, so only "a" is stored.
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, enqueue(store, {"b"}));
        QCOMPARE(storedIds(store), QStringList{"a"});
        store.failingWrites.clear();
        // This pass gets no reply, yet it writes the held "b" once the store accepts writes again.
        flush(store, refusingBase());
        QCOMPARE(storedIds(store), (QStringList{"a", "b"}));

        store.failingWrites.insert(kOfflineGameQueueKey);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, enqueue(store, {"c"}));
        flush(store, server.base());
        // With writes refused, the pass still uploads "c", which is held but not stored, after "a"
        // and "b": three requests in all.
        QCOMPARE(server.seen.size(), 3);
        QCOMPARE(server.seen.last().body,
                 QByteArray::fromStdString(draft(QStringLiteral("c")).toJson().dump()));
        store.failingWrites.clear();
        // Once writes succeed again, the next pass leaves the queue empty.
        flush(store, server.base());
        QCOMPARE(queuedIds(store), QStringList());
    }

    // A failed read of the queue fails the pass and writes nothing over the stored games.
    void anUnreadableQueueIsNotWrittenOver() {
        OfflineGamesServer server;
        MemorySecureStore store;
        enqueue(store, {"a", "b"});
        // Writes made by the enqueue are cleared so the check below sees only what the failed pass
        // wrote.
        store.failingReads.insert(kOfflineGameQueueKey);
        store.writeLog.clear();
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, flush(store, server.base()));
        QCOMPARE(server.seen.size(), 0);
        QVERIFY(store.writeLog.isEmpty());
        store.failingReads.clear();
        QCOMPARE(queuedIds(store), (QStringList{"a", "b"}));
    }

    // Each game goes up under the account that played it; games without an owner (played
    // without a session, or queued before owners were kept) go up under the account at hand.
    void gamesGoUpUnderTheAccountThatPlayedThem_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("uploaded");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("account 42")
            << tokenOf("42") << QStringList{"mine", "legacy"} << QStringList{"theirs"};
        QTest::newRow("account 7")
            << tokenOf("7") << QStringList{"theirs", "legacy"} << QStringList{"mine"};
        // A token with no readable account uploads only the ownerless game.
        QTest::newRow("a token naming no account")
            << "opaque" << QStringList{"legacy"} << QStringList{"mine", "theirs"};
    }
    void gamesGoUpUnderTheAccountThatPlayedThem() {
        QFETCH(QString, token);
        QFETCH(QStringList, uploaded);
        QFETCH(QStringList, left);
        OfflineGamesServer server;
        MemorySecureStore store;
        store.values.insert(kOfflineGameQueueKey, "[" + entryOf("mine", QStringLiteral("42")) +
                                                      "," + entryOf("theirs", QStringLiteral("7")) +
                                                      "," + entryOf("legacy", std::nullopt) + "]");
        flush(store, server.base(), token);
        QStringList sent;
        for (const auto& seen : server.seen) {
            // Every request carries the pass's own token, and the body never includes the owner.
            QCOMPARE(seen.authorization, "Bearer " + token.toLatin1());
            QVERIFY(!seen.body.contains("owner"));
            sent.append(QString::fromStdString(
                nlohmann::json::parse(seen.body.toStdString())["client_game_id"]
                    .get<std::string>()));
        }
        // The upload order follows the stored order.
        QCOMPARE(sent, uploaded);
        QCOMPARE(queuedIds(store), left);
    }

    // Two flushes side by side, through two uploaders, join one pass: each game goes up once.
    void concurrentFlushesSendEachGameOnce() {
        OfflineGamesServer server;
        YieldingSecureStore store;
        enqueue(store, {"a", "b", "c"});
        auto both = [](SecureStore* s, QString base) -> QCoro::Task<void> {
            // Both flushes are started before either is awaited, with different tokens.
            auto first = flushOfflineGames(SecureSettingsStorage(s), base, QStringLiteral("t1"));
            auto second = flushOfflineGames(SecureSettingsStorage(s), base, QStringLiteral("t2"));
            co_await std::move(first);
            co_await std::move(second);
        };
        waitForTask(both(&store, server.base()));
        QCOMPARE(server.seen.size(), 3);
        for (const auto& seen : server.seen)
            QCOMPARE(seen.authorization, QByteArray("Bearer t1"));
        QCOMPARE(queuedIds(store), QStringList());
    }

    // A game that finishes while the pass is uploading another must not be lost when the pass
    // takes the accepted game out of the stored queue.
    void gameEnqueuedDuringPassIsKept() {
        OfflineGamesServer server;
        YieldingSecureStore store;
        enqueue(store, {"a", "b"});
        auto screenQueue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        std::vector<QCoro::Task<void>> enqueues;
        // Once a game has gone up, the next read of the queue is the pass taking it out: a game
        // finishes just then.
        int uploadsSeen = 0;
        // Called before each read; it reacts only to reads of the queue key that follow a new
        // request.
        store.beforeRead = [&](const QString& key) {
            if (key != QLatin1String(kOfflineGameQueueKey) || server.seen.size() == uploadsSeen)
                return;
            // Remembering the count means each upload starts one game: "late0" after the first and
            // "late1" after the second.
            uploadsSeen = int(server.seen.size());
            enqueues.push_back(
                screenQueue->enqueue(draft(QStringLiteral("late%1").arg(enqueues.size()))));
        };
        flush(store, server.base());
        // The enqueue tasks started inside the hook are awaited only after the pass has ended.
        for (auto& task : enqueues)
            waitForTask(std::move(task));
        QCOMPARE(server.seen.size(), 2);
        QCOMPARE(queuedIds(store), (QStringList{"late0", "late1"}));
        // With the hook removed, the late games go up in a plain pass.
        store.beforeRead = nullptr;
        flush(store, server.base());
        QCOMPARE(queuedIds(store), QStringList());
    }

    // Disposed and destroyed while its pass waits for the store: the pass ends without sending.
    void theUploaderMayGoFirst() {
        OfflineGamesServer server;
        YieldingSecureStore store;
        enqueue(store, {"a"});
        auto sync = std::make_unique<OfflineGameSync>(SecureSettingsStorage(&store), server.base());
        // The flush is started but not awaited, so the pass is still waiting on the store when the
        // sync object is disposed and destroyed.
        auto task = sync->flush(QStringLiteral("t"));
        sync->dispose();
        sync.reset();
        // The task must still complete, sending nothing and leaving "a" queued.
        waitForTask(std::move(task));
        QCOMPARE(server.seen.size(), 0);
        QCOMPARE(queuedIds(store), QStringList{"a"});
    }
};

// Runs the tests without a GUI application object; the moc include follows because Q_OBJECT is
// declared in this .cpp.
QTEST_GUILESS_MAIN(OfflineSyncTest)
#include "offline_sync_test.moc"
