#pragma once

#include "features/inbox/inbox_item.h"
#include "services/settings/secure_settings_storage.h"
#include "services/version_check.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace services {
class AnnouncementService;
}

inline constexpr char kInboxSeenIdsKey[] = "inbox_seen_ids";

// What the service wants every player to read, with a notice about an offered update, and which
// of it the player has opened. One process-wide instance (appInbox).
class NotificationInbox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The inbox is process-wide: BrevaneApp.inbox.")
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)

public:
    NotificationInbox(SecureSettingsStorage storage,
                      std::shared_ptr<services::AnnouncementService> announcements,
                      QObject* parent = nullptr);
    ~NotificationInbox() override;

    QList<InboxItem> items() const { return m_items; }
    int unreadCount() const;
    Q_INVOKABLE bool isUnread(const QString& id) const { return !m_seen.contains(id); }

    // Rebuilds the items: the offered release first, then the announcements. A failed fetch
    // leaves the items as they were and fails.
    QCoro::Task<void> refresh(std::optional<ReleaseInfo> offered);
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();

signals:
    void changed();

private:
    QCoro::Task<void> storeSeen();

    SecureSettingsStorage m_storage;
    std::shared_ptr<services::AnnouncementService> m_announcements;
    QList<InboxItem> m_items;
    QStringList m_seen; // in insertion order
};

// The process-wide inbox, made on first use over the host's secure store.
NotificationInbox& appInbox();
