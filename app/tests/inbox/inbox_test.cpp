/*
 * Tests the notification inbox. An update item, built from release info, is placed first, followed
 * by announcements fetched from a JSON reply server; each item stays unread until it is marked
 * read. Read marks are saved as a comma-separated list under kInboxSeenIdsKey in an in-memory
 * secure store whose writes and failing reads the tests can control. Further cases cover stored
 * marks that are empty or unreadable, replies that count as no announcements, and replies that
 * make refresh throw while the old items are kept.
 */
#include "features/inbox/notification_inbox.h"
#include "results/json_reply_server.h"
#include "services/announcement_service.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One complete announcement, a bare number, an entry with an empty id, and an entry with only an
// id. Only a1 and a2 come out as items.
const QByteArray kTwoAnnouncements =
    R"([{"id":"a1","title_en":"Hello","title_tr":"Merhaba","body_en":"B","body_tr":"G",)"
    R"("kind":null,"published_at":"2024-03-05T10:00:00Z"},5,{"id":""},{"id":"a2"}])";

// The update item's id is made from the version and the build, so release(41) gives
// "soft:1.2.0:41".
ReleaseInfo release(int build, QString notesEn = {}, QString notesTr = {}) {
    return ReleaseInfo{QStringLiteral("1.2.0"), build, QStringLiteral("https://dl.example.com/x"),
                       notesEn, notesTr};
}

// Ids in the inbox's item order.
QStringList ids(const NotificationInbox& inbox) {
    QStringList out;
    for (const auto& item : inbox.items())
        out.append(item.id);
    return out;
}

// The server and store are declared before the inbox, so both exist when the inbox is built from
// them.
struct Fixture {
    JsonReplyServer server;
    MemorySecureStore store;
    NotificationInbox inbox{SecureSettingsStorage(&store),
                            std::make_shared<services::AnnouncementService>(server.base())};
    Fixture() { server.replies["/api/v1/announcements"] = {200, kTwoAnnouncements}; }
};

} // namespace

class InboxTest : public QObject {
    Q_OBJECT

private slots:
    void updateFirstThenAnnouncementsUnreadUntilOpened() {
        Fixture f;
        waitForTask(f.inbox.refresh(release(41)));
        // The update comes first, then the announcements in reply order, and all three start
        // unread.
        QCOMPARE(ids(f.inbox), (QStringList{"soft:1.2.0:41", "ann:a1", "ann:a2"}));
        QCOMPARE(f.inbox.unreadCount(), 3);
        const InboxItem update = f.inbox.items().first();
        QCOMPARE(update.kind, InboxKind::softUpdate);
        QCOMPARE(update.titleFor("en"), QStringLiteral("Update available · 1.2.0"));
        // "TR-tr" still picks the Turkish title, so the language part of the locale is matched
        // regardless of case.
        QCOMPARE(update.titleFor("TR-tr"), QStringLiteral("Güncelleme var · 1.2.0"));
        // With no release notes, the body is a fixed default text.
        QCOMPARE(update.bodyFor("en"), QStringLiteral("A newer build is ready."));
        QCOMPARE(update.bodyFor("tr"), QStringLiteral("Yeni bir sürüm hazır."));
        QCOMPARE(f.inbox.items()[1].titleFor("tr"), QStringLiteral("Merhaba"));

        QSignalSpy changed(&f.inbox, &NotificationInbox::changed);
        // The first mark stores just "ann:a1".
        waitForTask(f.inbox.markRead("ann:a1"));
        QCOMPARE(f.inbox.unreadCount(), 2);
        QCOMPARE(f.store.values.value(kInboxSeenIdsKey), QStringLiteral("ann:a1"));
        f.store.writeLog.clear();
        // Marking an id that is already read writes nothing and emits no second `changed`.
        waitForTask(f.inbox.markRead("ann:a1"));
        QVERIFY(f.store.writeLog.isEmpty());
        QCOMPARE(changed.size(), 1);

        waitForTask(f.inbox.markAllRead());
        QCOMPARE(f.inbox.unreadCount(), 0);
        // The ids that were already read stay first, and the ids marked now follow in item order.
        QCOMPARE(f.store.values.value(kInboxSeenIdsKey),
                 QStringLiteral("ann:a1,soft:1.2.0:41,ann:a2"));

        // A new build is a new, unread item; an answer that is not soft drops it.
        waitForTask(f.inbox.refresh(release(42, "Faster")));
        QCOMPARE(f.inbox.unreadCount(), 1);
        QCOMPARE(f.inbox.items().first().bodyFor("en"), QStringLiteral("Faster"));
        // Passing no release removes the update item. The announcements are still marked read, so
        // the count is 0.
        waitForTask(f.inbox.refresh(std::nullopt));
        QCOMPARE(ids(f.inbox), (QStringList{"ann:a1", "ann:a2"}));
        QCOMPARE(f.inbox.unreadCount(), 0);
    }

    // Empty parts between ids are skipped, so both ids count as read. An empty stored value keeps
    // the mark already held in memory, which leaves only a2 unread.
    void storedReadStateLoads_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("unread");
        QTest::newRow("empty part between ids") << "ann:a1,,ann:a2" << 0;
        QTest::newRow("empty value keeps memory") << "" << 1;
    }
    void storedReadStateLoads() {
        QFETCH(QString, stored);
        QFETCH(int, unread);
        Fixture f;
        waitForTask(f.inbox.refresh(std::nullopt));
        waitForTask(f.inbox.markRead("ann:a1"));
        // The store is changed behind the inbox's back, so the following refresh has to load it
        // again.
        f.store.values.insert(kInboxSeenIdsKey, stored);
        waitForTask(f.inbox.refresh(std::nullopt));
        QCOMPARE(f.inbox.unreadCount(), unread);
    }

    // Read marks that could not be read are not written over: a mark made meanwhile is added
    // to them once the store answers.
    void unreadableReadMarksAreKept() {
        Fixture f;
        f.store.values.insert(kInboxSeenIdsKey, QStringLiteral("ann:a1"));
        f.store.failingReads.insert(kInboxSeenIdsKey);
        // The stored mark cannot be read, so a1 still counts as unread.
        waitForTask(f.inbox.refresh(std::nullopt));
        QCOMPARE(f.inbox.unreadCount(), 2);
        waitForTask(f.inbox.markRead("ann:a2"));
        QCOMPARE(f.inbox.unreadCount(), 1);
        // While the reads fail, the mark for a2 is kept only in memory and the stored "ann:a1" is
        // not overwritten.
        QCOMPARE(f.store.values.value(kInboxSeenIdsKey), QStringLiteral("ann:a1"));

        f.store.failingReads.clear();
        waitForTask(f.inbox.markAllRead());
        QCOMPARE(f.inbox.unreadCount(), 0);
        // Once reads work again, the stored marks and the new ones are merged before writing.
        QCOMPARE(f.store.values.value(kInboxSeenIdsKey), QStringLiteral("ann:a1,ann:a2"));
    }

    // Each of these yields no announcements but does not throw: an object instead of an array, a
    // 404 or 500 status, or nesting 40 levels deep. The update item stays.
    void unusableRepliesMeanNoAnnouncements_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << 200 << QByteArray(R"({"items":[]})");
        QTest::newRow("status 404") << 404 << kTwoAnnouncements;
        QTest::newRow("status 500") << 500 << kTwoAnnouncements;
        // A usable announcement in a reply that nests deeper than any the service sends.
        QTest::newRow("nested too deep")
            << 200
            << QByteArray("[{\"id\":\"a1\",\"title_en\":\"Hello\",\"deep\":") +
                   QByteArray(40, '[') + QByteArray(40, ']') + "}]";
    }
    void unusableRepliesMeanNoAnnouncements() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.server.replies["/api/v1/announcements"] = {status, body};
        waitForTask(f.inbox.refresh(release(41)));
        QCOMPARE(ids(f.inbox), QStringList{"soft:1.2.0:41"});
    }

    void failedFetchKeepsTheItems_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("<html>");
        QTest::newRow("title a number") << QByteArray(R"([{"id":"x","title_en":5}])");
    }
    void failedFetchKeepsTheItems() {
        QFETCH(QByteArray, body);
        Fixture f;
        waitForTask(f.inbox.refresh(std::nullopt));
        f.server.replies["/api/v1/announcements"] = {200, body};
        // A body that is not JSON, or a title of the wrong type, makes refresh throw, and the
        // items from the previous refresh stay.
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(f.inbox.refresh(release(41))));
        QCOMPARE(ids(f.inbox), (QStringList{"ann:a1", "ann:a2"}));
    }
};

// No window is needed, so a core application runs the slots.
QTEST_GUILESS_MAIN(InboxTest)
#include "inbox_test.moc"
