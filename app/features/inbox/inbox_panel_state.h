#pragma once

#include "features/inbox/notification_inbox.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// What the bell, the inbox panel and the item dialog show of the inbox: the unread count, the
// items as rows in the interface language, and the read actions.
class InboxPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotificationInbox* inbox READ inbox WRITE setInbox NOTIFY changed)
    // "en" or "tr".
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
    // Rows of { id, kind ("announcement" | "softUpdate"), icon, title, body, unread, canUpdate,
    // downloadUrl }, newest first as the inbox keeps them.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The item dialog's update button, as the update banner words it.
    Q_PROPERTY(QString updateText READ updateText NOTIFY changed)

public:
    explicit InboxPanelState(QObject* parent = nullptr);

    NotificationInbox* inbox() const { return m_inbox; }
    void setInbox(NotificationInbox* inbox);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    int unreadCount() const { return m_inbox ? m_inbox->unreadCount() : 0; }
    QVariantList rows() const;
    QString updateText() const;

    static QVariantMap rowFor(const InboxItem& item, const QString& language, bool unread);
    // The panel is a dialog from a window width of 600, else a sheet from the bottom.
    Q_INVOKABLE static bool asDialog(double windowWidth) { return windowWidth >= 600; }

    // Marks the item read, then asks for its dialog (itemOpened) if the panel is still there.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void markAllRead();
    // Opens a soft update's download address in the browser, else copies it.
    Q_INVOKABLE void openDownload(const QString& url);

signals:
    void changed();
    void itemOpened(const QString& id);

private:
    QCoro::Task<void> openTask(QString id);

    QPointer<NotificationInbox> m_inbox;
    QMetaObject::Connection m_connection;
    QString m_language = QStringLiteral("en");
};
