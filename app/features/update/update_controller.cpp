/*
 * Holds the last check answer, whether its soft offer was dismissed, and the state of one apply
 * attempt, emitting changed after each change. recheck creates the version service on first use.
 * refresh feeds the service's answer to apply, which tells the inbox. applyRelease runs the
 * applier and turns any exception into applyError text. A QPointer guards each resumption after an
 * await.
 */
#include "features/update/update_controller.h"

#include "core/app_version.h"
#include "core/async.h"
#include "features/update/update_applier.h"
#include "features/update/update_apply_exception.h"
#include "features/update/version_service.h"
#include "services/update_download_url.h"

#include <QPointer>

UpdateController::UpdateController(std::shared_ptr<UpdateApplier> applier,
                                   InboxRefresh refreshInbox, VersionServiceFactory makeVersions,
                                   QObject* parent)
    : QObject(parent), m_applier(std::move(applier)), m_refreshInbox(std::move(refreshInbox)),
      m_makeVersions(std::move(makeVersions)) {}

UpdateController::~UpdateController() {
    // The service exists only after the first recheck.
    if (m_versions) m_versions->close();
}

bool UpdateController::showSoft() const {
    return m_result.requirement == UpdateRequirement::soft && m_result.latest && !m_softDismissed;
}

std::optional<ReleaseInfo> UpdateController::softRelease() const {
    if (!showSoft()) return std::nullopt;
    return m_result.latest;
}

QCoro::Task<void> UpdateController::refresh(std::shared_ptr<VersionService> versions) {
    const QPointer<UpdateController> self(this);
    VersionCheckResult result = co_await versions->check();
    // The controller may be destroyed during the check; the answer is dropped then.
    if (!self) co_return;
    apply(std::move(result));
}

QCoro::Task<void> UpdateController::recheck() {
    if (!m_versions) m_versions = m_makeVersions();
    co_await refresh(m_versions);
}

void UpdateController::apply(VersionCheckResult result) {
    std::optional<int> newBuild;
    if (result.latest) newBuild = result.latest->build;
    std::optional<int> oldBuild;
    if (m_result.latest) oldBuild = m_result.latest->build;
    // Example: a soft answer for build 41 after build 40 shows the banner again; build 40 again
    // keeps the dismissal. A hard answer never clears it.
    if (result.requirement == UpdateRequirement::soft && newBuild && newBuild != oldBuild)
        m_softDismissed = false;
    m_result = std::move(result);
    emit changed();
    if (m_refreshInbox) {
        std::optional<ReleaseInfo> offered;
        // The inbox gets the release only for a soft requirement; any other sends nothing.
        if (m_result.requirement == UpdateRequirement::soft) offered = m_result.latest;
        async::detached(m_refreshInbox(std::move(offered)));
    }
}

void UpdateController::dismissSoft() {
    if (m_softDismissed) return;
    m_softDismissed = true;
    emit changed();
}

QCoro::Task<void> UpdateController::applyRelease(ReleaseInfo release) {
    // A second call while one runs, or a URL that sanitizes to empty, returns without changing
    // state or emitting.
    if (m_applying) co_return;
    const QString url = UpdateDownloadUrl::sanitizeDownloadUrl(release.downloadUrl);
    if (url.isEmpty()) co_return;
    m_applying = true;
    m_applyError.reset();
    // Set to 0 rather than left empty, so hasProgress is true from the start.
    m_progress = 0.0;
    emit changed();

    const QPointer<UpdateController> self(this);
    // Copied so the applier outlives the controller across the await.
    const std::shared_ptr<UpdateApplier> applier = m_applier;
    std::optional<QString> failure;
    try {
        // A named callback: GCC 12 destroys a temporary made inside co_await twice.
        UpdateApplier::Progress onProgress = [self](double fraction) {
            if (!self) return;
            self->m_progress = fraction;
            emit self->changed();
        };
        co_await applier->apply(url, release.version, std::move(onProgress));
    } catch (const UpdateApplyException& e) {
        // UpdateApplyException keeps its prefixed text; other exceptions give what(), anything
        // else a fixed message.
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("update failed");
    }
    // On success the error becomes nullopt; progress keeps its last value.
    if (!self) co_return;
    m_applyError = failure;
    m_applying = false;
    emit changed();
}

void UpdateController::applyLatest() {
    if (m_result.latest) async::detached(applyRelease(*m_result.latest));
}

void UpdateController::releaseAnnounced(const QString& platform) {
    if (releaseAnnouncementConcernsUs(platform)) async::detached(recheck());
}

bool releaseAnnouncementConcernsUs(const QString& platform) {
    return platform.isEmpty() || platform.compare(AppVersion::platform(), Qt::CaseInsensitive) == 0;
}
