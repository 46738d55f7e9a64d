/*
 * Derives what the blocking screen or the banner shows from an UpdateController, followed through
 * one changed connection, and emits its own changed when the controller, blocking flag or language
 * changes. The release shown is the latest in blocking mode, and only while the update is hard.
 * Otherwise it is the controller's soft release. Texts come from UpdateStrings in the effective
 * language, and blocking forces English.
 */
#include "features/update/update_panel_state.h"

#include "core/async.h"
#include "l10n/update_strings.h"
#include "services/update_download_url.h"

UpdatePanelState::UpdatePanelState(QObject* parent) : QObject(parent) {}

void UpdatePanelState::setController(UpdateController* controller) {
    // Same controller: no reconnect and no signal.
    if (controller == m_controller) return;
    // The old connection goes first, so an earlier controller's changes stop reaching this panel.
    disconnect(m_connection);
    m_controller = controller;
    if (controller)
        m_connection =
            connect(controller, &UpdateController::changed, this, &UpdatePanelState::changed);
    emit changed();
}

void UpdatePanelState::setBlocking(bool blocking) {
    if (blocking == m_blocking) return;
    m_blocking = blocking;
    emit changed();
}

void UpdatePanelState::setLanguage(const QString& language) {
    if (language == m_language) return;
    m_language = language;
    emit changed();
}

std::optional<ReleaseInfo> UpdatePanelState::release() const {
    if (!m_controller) return std::nullopt;
    // A soft offer never appears on the blocking screen.
    if (m_blocking)
        return m_controller->hardRequired() ? m_controller->result().latest : std::nullopt;
    // softRelease already hides dismissed offers and answers that are not soft.
    return m_controller->softRelease();
}

bool UpdatePanelState::shown() const {
    return release().has_value();
}

QString UpdatePanelState::title() const {
    const UpdateStrings& strings = UpdateStrings::forLanguage(language());
    if (m_blocking) return strings.blockingTitle;
    const auto shownRelease = release();
    if (!shownRelease) return strings.bannerTitle;
    // Example: release 1.2.0 with build 40 gives the banner title, a middle dot, then 1.2.0+40.
    return strings.bannerTitle + QStringLiteral(" · ") + shownRelease->version + QLatin1Char('+') +
           QString::number(shownRelease->build);
}

QString UpdatePanelState::body() const {
    const UpdateStrings& strings = UpdateStrings::forLanguage(language());
    if (m_blocking) return strings.blockingBody;
    const auto shownRelease = release();
    // Without a release, the soft body gets empty notes.
    return strings.softBody(shownRelease ? shownRelease->notesFor(language()) : QString(),
                            kStoreBuild);
}

QString UpdatePanelState::notesLine() const {
    const auto shownRelease = release();
    if (!shownRelease) return {};
    return UpdateStrings::forLanguage(language()).notesHeading + QStringLiteral(" · ") +
           shownRelease->version + QLatin1Char('+') + QString::number(shownRelease->build);
}

QString UpdatePanelState::notes() const {
    const auto shownRelease = release();
    return shownRelease ? shownRelease->notesFor(language()) : QString();
}

double UpdatePanelState::progress() const {
    return m_controller ? m_controller->progress().value_or(0) : 0;
}

QString UpdatePanelState::progressText() const {
    const UpdateStrings& strings = UpdateStrings::forLanguage(language());
    // kStoreBuild is false, so the download wording is picked.
    return kStoreBuild ? strings.progressStore : strings.progressDownload;
}

QString UpdatePanelState::failureText() const {
    // Empty while an attempt runs, so a retry hides the old failure at once.
    if (!m_controller || m_controller->applying() || !m_controller->applyError()) return {};
    return UpdateStrings::forLanguage(language()).failure;
}

bool UpdatePanelState::canUpdate() const {
    const auto shownRelease = release();
    // The URL must also pass isPublicHttpDownloadUrl, beyond the sanitizing the controller does.
    return shownRelease && UpdateDownloadUrl::isPublicHttpDownloadUrl(shownRelease->downloadUrl);
}

QString UpdatePanelState::updateText() const {
    return UpdateStrings::forLanguage(language()).updateButton;
}

QString UpdatePanelState::laterText() const {
    return UpdateStrings::forLanguage(language()).laterButton;
}

void UpdatePanelState::update() {
    const auto shownRelease = release();
    // canUpdate is checked again, so a call from QML cannot start an attempt the button would not
    // offer.
    if (!shownRelease || !canUpdate()) return;
    async::detached(m_controller->applyRelease(*shownRelease));
}

void UpdatePanelState::later() {
    // The blocking screen cannot be put off.
    if (m_controller && !m_blocking) m_controller->dismissSoft();
}

void UpdatePanelState::autoStart() {
    // A stored applyError stops the automatic start, so a failed attempt is not retried over and
    // over; update() still can retry.
    if (!m_controller || m_controller->applying() || m_controller->applyError()) return;
    update();
}
