#pragma once

#include "services/version_check.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class UpdateApplier;
class VersionService;

// The latest answer of the version check, whether the player has put off the offered soft
// update, and the progress of an update being applied. One process-wide instance, made by the
// program's root, which tells the inbox of the offered release; the update gate, the banners and
// the inbox observe it.
class UpdateController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The update controller is process-wide: BrevaneApp.updates.")
    Q_PROPERTY(bool hardRequired READ hardRequired NOTIFY changed)
    Q_PROPERTY(bool showSoft READ showSoft NOTIFY changed)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY changed)
    Q_PROPERTY(bool softDismissed READ softDismissed NOTIFY changed)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progressValue NOTIFY changed)
    Q_PROPERTY(QString applyError READ applyErrorText NOTIFY changed)

public:
    // Asks the inbox to rebuild itself, with the offered soft release or nothing.
    using InboxRefresh = std::function<QCoro::Task<void>(std::optional<ReleaseInfo>)>;
    using VersionServiceFactory = std::function<std::shared_ptr<VersionService>()>;

    UpdateController(std::shared_ptr<UpdateApplier> applier, InboxRefresh refreshInbox,
                     VersionServiceFactory makeVersions, QObject* parent = nullptr);
    ~UpdateController() override;

    const VersionCheckResult& result() const { return m_result; }
    bool softDismissed() const { return m_softDismissed; }
    bool applying() const { return m_applying; }
    const std::optional<double>& progress() const { return m_progress; }
    const std::optional<QString>& applyError() const { return m_applyError; }
    bool showSoft() const;
    std::optional<ReleaseInfo> softRelease() const;
    bool hardRequired() const { return m_result.requirement == UpdateRequirement::hard; }
    QString latestVersion() const { return m_result.latest ? m_result.latest->version : QString(); }

    QCoro::Task<void> refresh(std::shared_ptr<VersionService> versions);
    // A check with the controller's own version service.
    QCoro::Task<void> recheck();
    void apply(VersionCheckResult result);
    Q_INVOKABLE void dismissSoft();
    QCoro::Task<void> applyRelease(ReleaseInfo release);
    // Applies the latest release, without waiting; a failure ends in applyError.
    Q_INVOKABLE void applyLatest();
    // The realtime service announced a release for `platform`: a check without waiting when it
    // concerns this program (releaseAnnouncementConcernsUs).
    Q_INVOKABLE void releaseAnnounced(const QString& platform);

signals:
    void changed();

private:
    bool hasProgress() const { return m_progress.has_value(); }
    double progressValue() const { return m_progress.value_or(0); }
    QString applyErrorText() const { return m_applyError.value_or(QString()); }

    std::shared_ptr<UpdateApplier> m_applier;
    InboxRefresh m_refreshInbox;
    VersionServiceFactory m_makeVersions;
    std::shared_ptr<VersionService> m_versions;
    VersionCheckResult m_result;
    bool m_softDismissed = false;
    bool m_applying = false;
    std::optional<double> m_progress;
    std::optional<QString> m_applyError;
};

// A realtime announcement of a release for this platform ("" or equal, in any case) asks for a
// new check.
bool releaseAnnouncementConcernsUs(const QString& platform);
