/*
 * Keeps the inbox's items and the set of ids the player has opened, and stores the opened ids in
 * the secure store under one comma-joined key. refresh reads the stored ids, fetches published
 * announcements and rebuilds the whole item list with any offered update first. markRead and
 * markAllRead update the ids in memory, emit changed right away, then merge them with the stored
 * list and write it back. Each coroutine copies the storage and service handles and checks a
 * guarded pointer after each await, so an inbox destroyed mid-task stops without touching its
 * members.
 */
#include "features/inbox/notification_inbox.h"

#include "platform/plugin_registry.h"
#include "services/announcement_service.h"

#include <QPointer>

NotificationInbox::NotificationInbox(SecureSettingsStorage storage,
                                     std::shared_ptr<services::AnnouncementService> announcements,
                                     QObject* parent)
    : QObject(parent), m_storage(storage), m_announcements(std::move(announcements)) {}

NotificationInbox::~NotificationInbox() {
    // Closes the announcement service along with the inbox.
    m_announcements->close();
}

int NotificationInbox::unreadCount() const {
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [this](const InboxItem& item) { return isUnread(item.id); }));
}

QCoro::Task<void> NotificationInbox::refresh(std::optional<ReleaseInfo> offered) {
    const QPointer<NotificationInbox> self(this);
    const SecureSettingsStorage storage = m_storage;
    const auto announcements = m_announcements;
    const auto stored = co_await storage.read(QLatin1String(kInboxSeenIdsKey));
    if (!self) co_return;
    // An empty or missing stored list leaves the ids already in memory as they are.
    if (stored && !stored->isEmpty()) m_seen = stored->split(u',', Qt::SkipEmptyParts);

    const auto published = co_await announcements->fetchPublished();
    if (!self) co_return;
    QList<InboxItem> items;
    if (offered) {
        InboxItem update;
        // The id carries the offered version and build, e.g. version "2.1" and build 40 give
        // "soft:2.1:40", so a newer offer shows as a new unread item.
        update.id = QStringLiteral("soft:%1:%2").arg(offered->version).arg(offered->build);
        update.kind = InboxKind::softUpdate;
        update.titleEn = QStringLiteral("Update available · ") + offered->version;
        update.titleTr = QStringLiteral("Güncelleme var · ") + offered->version;
        update.bodyEn = offered->notesEn.isEmpty() ? QStringLiteral("A newer build is ready.")
                                                   : offered->notesEn;
        update.bodyTr =
            offered->notesTr.isEmpty() ? QStringLiteral("Yeni bir sürüm hazır.") : offered->notesTr;
        update.downloadUrl = offered->downloadUrl;
        items.append(update);
    }
    for (const auto& announcement : published) {
        InboxItem item;
        // Prefixed ids keep announcement ids apart from soft update ids in the one read list.
        item.id = QStringLiteral("ann:") + announcement.id;
        item.titleEn = announcement.titleEn;
        item.titleTr = announcement.titleTr;
        item.bodyEn = announcement.bodyEn;
        item.bodyTr = announcement.bodyTr;
        items.append(item);
    }
    // The list is replaced whole, so an item no longer published or offered disappears, while its
    // read id stays stored.
    m_items = items;
    emit changed();
}

QCoro::Task<void> NotificationInbox::markRead(QString id) {
    // An id already read is neither added again nor written.
    if (m_seen.contains(id)) co_return;
    m_seen.append(id);
    co_await storeSeen();
}

QCoro::Task<void> NotificationInbox::markAllRead() {
    for (const InboxItem& item : std::as_const(m_items))
        if (!m_seen.contains(item.id)) m_seen.append(item.id);
    co_await storeSeen();
}

// Adds the ids opened here to those stored, which a refresh may not have been able to read: a
// store that cannot be read now is not written, and the ids stay read in memory.
QCoro::Task<void> NotificationInbox::storeSeen() {
    const QPointer<NotificationInbox> self(this);
    const SecureSettingsStorage storage = m_storage;
    // Emitted before storage so the unread marks change at once, even if the store cannot be read.
    emit changed();
    std::optional<QString> stored;
    try {
        stored = co_await storage.readChecked(QLatin1String(kInboxSeenIdsKey));
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    // Stored ids come first and the ones only in memory are appended, e.g. stored "a,b" and memory
    // "b,c" give "a,b,c".
    QStringList seen = stored ? stored->split(u',', Qt::SkipEmptyParts) : QStringList();
    for (const QString& id : std::as_const(m_seen))
        if (!seen.contains(id)) seen.append(id);
    m_seen = seen;
    co_await storage.write(QLatin1String(kInboxSeenIdsKey), seen.join(u','));
}

NotificationInbox& appInbox() {
    // Made on the first call and never deleted, so it lives until the process ends; a
    // function-local static is initialised only once, even across threads.
    static NotificationInbox* inbox =
        new NotificationInbox(SecureSettingsStorage(PluginRegistry::instance().secureStore()),
                              std::make_shared<services::AnnouncementService>());
    return *inbox;
}
