/*
 * Adapts the process-wide notification inbox for QML: it re-emits the inbox's changed signal and
 * turns each InboxItem into a plain row map in the chosen language. Rows and the unread count are
 * recomputed from the inbox on every read, not cached. The open and mark-all actions run the
 * inbox's asynchronous read tasks without waiting on them.
 */
#include "features/inbox/inbox_panel_state.h"

#include "core/async.h"
#include "l10n/update_strings.h"
#include "services/update_download_url.h"

InboxPanelState::InboxPanelState(QObject* parent) : QObject(parent) {}

void InboxPanelState::setInbox(NotificationInbox* inbox) {
    if (inbox == m_inbox) return;
    // Unlinks the previous inbox first, so only the current one drives changed.
    disconnect(m_connection);
    m_inbox = inbox;
    if (inbox)
        m_connection = connect(inbox, &NotificationInbox::changed, this, &InboxPanelState::changed);
    // Emitted even when the inbox is cleared, so the bound rows and count drop to empty and zero.
    emit changed();
}

void InboxPanelState::setLanguage(const QString& language) {
    if (language == m_language) return;
    m_language = language;
    emit changed();
}

QVariantMap InboxPanelState::rowFor(const InboxItem& item, const QString& language, bool unread) {
    const bool update = item.kind == InboxKind::softUpdate;
    return {{QStringLiteral("id"), item.id},
            {QStringLiteral("kind"),
             update ? QStringLiteral("softUpdate") : QStringLiteral("announcement")},
            {QStringLiteral("icon"),
             update ? QStringLiteral("system_update") : QStringLiteral("campaign")},
            {QStringLiteral("title"), item.titleFor(language)},
            {QStringLiteral("body"), item.bodyFor(language)},
            {QStringLiteral("unread"), unread},
            {QStringLiteral("canUpdate"),
             update && UpdateDownloadUrl::isPublicHttpDownloadUrl(item.downloadUrl)},
            {QStringLiteral("downloadUrl"), item.downloadUrl}};
}

QVariantList InboxPanelState::rows() const {
    QVariantList list;
    if (!m_inbox) return list;
    for (const InboxItem& item : m_inbox->items())
        list.append(rowFor(item, m_language, m_inbox->isUnread(item.id)));
    return list;
}

QString InboxPanelState::updateText() const {
    return UpdateStrings::forLanguage(m_language).updateButton;
}

void InboxPanelState::open(const QString& id) {
    async::detached(openTask(id));
}

QCoro::Task<void> InboxPanelState::openTask(QString id) {
    const QPointer<InboxPanelState> self(this);
    // Both pointers are guarded because the panel or the inbox may go away while the read mark is
    // stored.
    const QPointer<NotificationInbox> inbox(m_inbox);
    if (!inbox) co_return;
    co_await inbox->markRead(id);
    // The dialog is requested only after the read mark is stored, and not at all if the panel was
    // destroyed meanwhile.
    if (self) emit self->itemOpened(id);
}

void InboxPanelState::markAllRead() {
    // Runs detached; the inbox's changed signal refreshes the rows when the marks land.
    if (m_inbox) async::detached(m_inbox->markAllRead());
}

void InboxPanelState::openDownload(const QString& url) {
    openDownloadUrl(url);
}
