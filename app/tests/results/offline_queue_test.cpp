/*
 * Qt Test cases for the offline game draft and the persistent offline game queue. Drafts come from
 * the `draft` helper with fixed moves and times. They are turned into ordered JSON and back, and
 * their timestamps are parsed and written as UTC text. The queue tests put raw JSON into a
 * MemorySecureStore under kOfflineGameQueueKey, build a queue over it with
 * makePersistentOfflineGameQueue, and block on each coroutine with waitForTask before reading the
 * store. Failures are forced by adding the key to failingReads or failingWrites.
 * YieldingSecureStore is used where several queue steps are started before any of them is awaited.
 */
#include "platform/secure_store.h"
#include "services/offline_game_draft.h"
#include "services/offline_game_queue.h"
#include "services/settings/secure_settings_storage.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"
#include "yielding_secure_store.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace services;
using Json = nlohmann::ordered_json;
using std::chrono::microseconds;

namespace {

// The optional is dereferenced without a check, so callers must pass only text the parser accepts.
OfflineTimestamp utc(const char* text) {
    return *parseOfflineTimestamp(QString::fromLatin1(text));
}

// The game ends 7 min 9.12 s after it starts. Passing std::nullopt gives a draft with no end
// reason, which toJson leaves out entirely.
OfflineGameDraft draft(const QString& id, std::optional<QString> reason = QStringLiteral("draw")) {
    OfflineGameDraft d;
    d.clientGameId = id;
    d.botLevel = 3;
    d.moves = {QStringLiteral("e2e4"), QStringLiteral("e7e5"), QStringLiteral("g1f3")};
    d.startedAt = utc("2024-03-05T14:00:00.000Z");
    d.endedAt = utc("2024-03-05T14:07:09.120Z");
    d.endReason = std::move(reason);
    return d;
}

// Keeps the queue's order, so tests can compare order as well as membership.
QStringList ids(const QList<OfflineGameDraft>& drafts) {
    QStringList out;
    for (const auto& d : drafts)
        out.append(d.clientGameId);
    return out;
}

} // namespace

class OfflineQueueTest : public QObject {
    Q_OBJECT

private slots:
    void jsonFormHasTheKeysInOrder() {
        const Json json = draft(QStringLiteral("g1")).toJson();
        // ordered_json keeps insertion order when dumped, so this string checks the key order as
        // well as every value.
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(R"({"client_game_id":"g1","bot_level":3,)"
                                R"("moves":["e2e4","e7e5","g1f3"],)"
                                R"("started_at":"2024-03-05T14:00:00.000Z",)"
                                R"("ended_at":"2024-03-05T14:07:09.120Z","end_reason":"draw"})"));
        // Without a reason the key is absent rather than null, and reading that JSON back gives
        // nullopt; the full draft also survives the round trip unchanged.
        const Json noReason = draft(QStringLiteral("g1"), std::nullopt).toJson();
        QVERIFY(!noReason.contains("end_reason"));
        QCOMPARE(OfflineGameDraft::fromJson(noReason).endReason, std::nullopt);
        QCOMPARE(OfflineGameDraft::fromJson(json), draft(QStringLiteral("g1")));
    }

    void timestampText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("written");
        // The written form always has a fraction: at least three digits, and six when microseconds
        // are present.
        QTest::newRow("whole milliseconds") << "2024-03-05T14:07:09.120Z"
                                            << "2024-03-05T14:07:09.120Z";
        QTest::newRow("microseconds") << "2024-03-05T14:07:09.120456Z"
                                      << "2024-03-05T14:07:09.120456Z";
        QTest::newRow("no fraction") << "2024-03-05T14:07:09Z"
                                     << "2024-03-05T14:07:09.000Z";
        // The offset is subtracted: 16:07:09.5 at +02:00 becomes 14:07:09.500Z, with the fraction
        // padded to three digits.
        QTest::newRow("offset turned to UTC") << "2024-03-05T16:07:09.5+02:00"
                                              << "2024-03-05T14:07:09.500Z";
        // 23:30 at -01:00 adds one hour, so the result rolls over to 00:30 on the next day.
        QTest::newRow("negative offset across midnight") << "2024-03-04T23:30:00.000-01:00"
                                                         << "2024-03-05T00:30:00.000Z";
        // The extra digits are cut, not rounded: .000001999 is written as .000001, not .000002.
        QTest::newRow("nanoseconds cut to micro") << "2024-03-05T14:07:09.000001999Z"
                                                  << "2024-03-05T14:07:09.000001Z";
    }
    void timestampText() {
        QFETCH(QString, input);
        QFETCH(QString, written);
        const auto parsed = parseOfflineTimestamp(input);
        QVERIFY(parsed);
        QCOMPARE(offlineTimestampText(*parsed), written);
    }

    void localTimeIsWrittenInUtc() {
        // tzset makes the C library read TZ again; without it the new zone would not take effect
        // in this process.
        qputenv("TZ", "Europe/Istanbul"); // UTC+3 all year
        tzset();
        // With no offset the text is read as local time: 17:07 at UTC+3 gives 14:07Z.
        const auto local = parseOfflineTimestamp(QStringLiteral("2024-03-05T17:07:09.120"));
        QVERIFY(local);
        QCOMPARE(offlineTimestampText(*local), QStringLiteral("2024-03-05T14:07:09.120Z"));
        const QDateTime now = QDateTime::currentDateTime();
        // Qt's ISODateWithMs output carries the local offset, and the result must match Qt's own
        // UTC rendering of the same instant.
        const auto fromQt = parseOfflineTimestamp(now.toString(Qt::ISODateWithMs));
        QCOMPARE(offlineTimestampText(*fromQt),
                 now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
        // Restores the zone so the tests after this one read local time as before.
        qunsetenv("TZ");
        tzset();
    }

    void malformedDraftsAreRefused_data() {
        QTest::addColumn<QString>("json");
        // Each row changes one field of a valid draft's JSON by text replacement. The "g" id is
        // the only value that is exactly that quoted string.
        const QString good = QString::fromStdString(draft(QStringLiteral("g")).toJson().dump());
        QTest::newRow("id a number") << QString(good).replace(R"("g")", "7");
        QTest::newRow("level text")
            << QString(good).replace(R"("bot_level":3)", R"("bot_level":"3")");
        QTest::newRow("moves missing") << QString(good).replace(R"("moves")", R"("mooves")");
        QTest::newRow("move a number") << QString(good).replace(R"("e2e4")", "4");
        QTest::newRow("time not a date")
            << QString(good).replace("2024-03-05T14:00:00.000Z", "yesterday");
        // Month 13 keeps the timestamp's shape, so this row checks calendar validity, not just the
        // pattern.
        QTest::newRow("month 13") << QString(good).replace("2024-03-05T14:00", "2024-13-05T14:00");
        QTest::newRow("reason a number") << QString(good).replace(R"("draw")", "1");
    }
    void malformedDraftsAreRefused() {
        QFETCH(QString, json);
        // Every row must throw this exact type; no row may be read with a default value in place
        // of the bad field.
        QVERIFY_THROWS_EXCEPTION(OfflineGameDraftFormatError,
                                 OfflineGameDraft::fromJson(Json::parse(json.toStdString())));
    }

    // Reading is looser than writing: a fractional level is cut toward zero (4.9 gives 4), and a
    // null reason reads as no reason.
    void readingAcceptsFractionalLevelAndNullReason() {
        Json json = draft(QStringLiteral("g")).toJson();
        json["bot_level"] = 4.9;
        json["end_reason"] = nullptr;
        const auto read = OfflineGameDraft::fromJson(json);
        QCOMPARE(read.botLevel, 4);
        QCOMPARE(read.endReason, std::nullopt);
    }

    void equalityAndHashCoverEveryField() {
        const auto base = draft(QStringLiteral("g"));
        // Seven copies of the same draft, each differing from it in exactly one field.
        QList<OfflineGameDraft> changed(7, base);
        changed[0].clientGameId = QStringLiteral("h");
        changed[1].botLevel = 4;
        changed[2].moves = {QStringLiteral("e2e4"), QStringLiteral("g1f3"), QStringLiteral("e7e5")};
        // A 1 µs shift must count as a change, so equality works at microsecond precision.
        changed[3].startedAt += microseconds(1);
        changed[4].endedAt += microseconds(1);
        changed[5].endReason = std::nullopt;
        // An empty reason and no reason are different values.
        changed[6].endReason = QStringLiteral("");
        QSet<OfflineGameDraft> set{base};
        for (const auto& other : changed) {
            QVERIFY(!(other == base));
            set.insert(other);
        }
        // Eight entries means equality and hashing together tell all eight drafts apart. The
        // contains check shows that an equal draft built separately finds the same entry.
        QCOMPARE(set.size(), 8);
        QVERIFY(set.contains(draft(QStringLiteral("g"))));
    }

    void clientGameIdsAreVersionFourUuids() {
        // Lower-case hex only, version digit 4, and variant digit 8, 9, a or b.
        static const QRegularExpression form(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 64; ++i) {
            const QString id = newOfflineClientGameId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // 64 distinct ids from 64 calls; a repeated id would shrink the set.
        QCOMPARE(seen.size(), 64);
    }

    void storedQueueIsReadLeniently_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("expected");
        const QString good = QString::fromStdString(draft(QStringLiteral("ok")).toJson().dump());
        // An absent value, an empty one, text that is not JSON, and a JSON object instead of an
        // array all read as an empty queue rather than an error.
        QTest::newRow("missing") << std::optional<QString>() << QStringList();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringList();
        QTest::newRow("not JSON") << std::optional<QString>("[{") << QStringList();
        QTest::newRow("an object") << std::optional<QString>(good) << QStringList();
        // Inside an array, the number 5 and an object missing most fields are skipped, and only
        // the valid entry is kept.
        QTest::newRow("bad entries skipped")
            << std::optional<QString>("[" + good + R"(,5,{"client_game_id":"x","bot_level":1}])")
            << QStringList{"ok"};
    }
    void storedQueueIsReadLeniently() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, expected);
        MemorySecureStore store;
        // The value is placed in the store before the queue is built, so pending() reads what is
        // already stored.
        if (stored) store.values.insert(kOfflineGameQueueKey, *stored);
        auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        QCOMPARE(ids(waitForTask(queue->pending())), expected);
    }

    void writesDropBadEntriesAndReplaceSameId() {
        MemorySecureStore store;
        const QString a = QString::fromStdString(draft(QStringLiteral("a")).toJson().dump());
        const QString b = QString::fromStdString(draft(QStringLiteral("b")).toJson().dump());
        // Four stored entries, two of them unreadable (null and an empty object).
        store.values.insert(kOfflineGameQueueKey, "[" + a + ",null," + b + ",{}]");
        auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));

        auto replacement = draft(QStringLiteral("a"), QStringLiteral("checkmate"));
        waitForTask(queue->enqueue(replacement));
        const auto stored = Json::parse(store.values.value(kOfflineGameQueueKey).toStdString());
        // After one enqueue the stored array holds two entries: the bad entries are dropped on
        // write, and the old "a" is replaced, not duplicated.
        QCOMPARE(stored.size(), size_t(2));
        const auto pending = waitForTask(queue->pending());
        // The replacement goes to the end, after "b", instead of keeping the old "a" position.
        QCOMPARE(ids(pending), (QStringList{"b", "a"}));
        QCOMPARE(pending.last(), replacement);

        // Clearing the log leaves only the writes made by the removals that follow.
        store.writeLog.clear();
        waitForTask(queue->remove(QStringLiteral("unknown")));
        // Removing an id that is not queued writes nothing to the store.
        QVERIFY(store.writeLog.isEmpty());
        waitForTask(queue->remove(QStringLiteral("b")));
        QCOMPARE(ids(waitForTask(queue->pending())), QStringList{"a"});
    }

    // A store that fails is never taken for an empty queue: the queued games stay stored, the
    // new game is reported as not stored, is still listed, and is written with the next change.
    void failingStoreKeepsEveryGame_data() {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("read fails") << true << false;
        QTest::newRow("write fails") << false << true;
        QTest::newRow("both fail") << true << true;
    }
    // "a" and "b" are stored while the store works, and `before` keeps that stored text for
    // comparison.
    void failingStoreKeepsEveryGame() {
        QFETCH(bool, readFails);
        QFETCH(bool, writeFails);
        MemorySecureStore store;
        auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        waitForTask(queue->enqueue(draft(QStringLiteral("a"))));
        waitForTask(queue->enqueue(draft(QStringLiteral("b"))));
        const QString before = store.values.value(kOfflineGameQueueKey);

        if (readFails) store.failingReads.insert(kOfflineGameQueueKey);
        if (writeFails) store.failingWrites.insert(kOfflineGameQueueKey);
        // Whether the read or the write fails, both enqueue and remove throw. A failed read is not
        // treated as an empty queue and written over, so the stored text stays exactly `before`.
        QVERIFY_THROWS_EXCEPTION(SecureStoreError,
                                 waitForTask(queue->enqueue(draft(QStringLiteral("c")))));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, waitForTask(queue->remove(QStringLiteral("a"))));
        QCOMPARE(store.values.value(kOfflineGameQueueKey), before);

        // The store answers again: the game held in memory is listed, and the next change of
        // the queue, made through another queue object, stores it with the others.
        store.failingReads.clear();
        store.failingWrites.clear();
        // "c" is listed even though it was never stored, and "a" is still there because its
        // removal failed.
        QCOMPARE(ids(waitForTask(queue->pending())), (QStringList{"a", "b", "c"}));
        // A different queue object makes this change and still stores "c", so the unstored game is
        // not held only by the first queue object.
        waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))
                        ->enqueue(draft(QStringLiteral("d"))));
        auto fresh = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        QCOMPARE(ids(waitForTask(fresh->pending())), (QStringList{"a", "b", "c", "d"}));
        const auto stored = Json::parse(store.values.value(kOfflineGameQueueKey).toStdString());
        QCOMPARE(stored.size(), size_t(4));
    }

    // Each stored game names the account that played it; entries stored before owners were kept
    // read as having none, and the upload body is the draft alone.
    void ownersAreStoredWithTheirGames() {
        MemorySecureStore store;
        const QString legacy = QString::fromStdString(draft(QStringLiteral("old")).toJson().dump());
        store.values.insert(kOfflineGameQueueKey, "[" + legacy + "]");
        auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        // The second argument is the owner, kept with the stored entry.
        waitForTask(queue->enqueue(draft(QStringLiteral("mine")), QStringLiteral("42")));
        waitForTask(queue->enqueue(draft(QStringLiteral("foreign")), QStringLiteral("7")));

        const auto games = waitForTask(queue->queued());
        QCOMPARE(games.size(), 3);
        // The entry stored without an owner keeps none, even after the queue has been rewritten by
        // two enqueues.
        QVERIFY(!games[0].owner.has_value());
        QCOMPARE(games[1].owner, std::optional<QString>("42"));
        QCOMPARE(games[2].owner, std::optional<QString>("7"));
        const auto stored = Json::parse(store.values.value(kOfflineGameQueueKey).toStdString());
        QVERIFY(!stored[0].contains("owner"));
        // The owner is stored as a JSON string next to the draft's fields, while toJson of the
        // draft leaves it out.
        QVERIFY(stored[1]["owner"] == Json("42"));
        QVERIFY(!games[1].draft.toJson().contains("owner"));
    }

    // A game finished while an upload pass removes another one must survive: the two
    // read-modify-write steps on the stored queue may not interleave, also through two queue
    // objects.
    void enqueueDuringRemoveIsKept() {
        YieldingSecureStore store;
        // Two queue objects over one store, standing for the upload pass and the game screen.
        auto pass = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        auto screen = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        waitForTask(pass->enqueue(draft(QStringLiteral("a"))));
        waitForTask(pass->enqueue(draft(QStringLiteral("b"))));

        auto both = [](std::shared_ptr<OfflineGameQueue> p,
                       std::shared_ptr<OfflineGameQueue> s) -> QCoro::Task<void> {
            // All three steps are started before any is awaited. If the enqueue's read and write
            // fell between a removal's read and write, one write would undo the other's change;
            // only "c" may be left.
            auto removing = p->remove(QStringLiteral("a"));
            auto adding = s->enqueue(draft(QStringLiteral("c")));
            auto removingB = p->remove(QStringLiteral("b"));
            co_await std::move(removing);
            co_await std::move(adding);
            co_await std::move(removingB);
        };
        waitForTask(both(pass, screen));
        QCOMPARE(ids(waitForTask(screen->pending())), QStringList{"c"});
    }
};

// Runs the tests without a GUI application object; the moc include follows because Q_OBJECT is
// declared in this .cpp.
QTEST_GUILESS_MAIN(OfflineQueueTest)
#include "offline_queue_test.moc"
