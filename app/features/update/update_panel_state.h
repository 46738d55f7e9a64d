#pragma once

#include "features/update/update_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the blocking update screen or the soft banner shows of the update controller: whether it
// is shown at all, its texts in its language, progress, failure and the buttons' states.
class UpdatePanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UpdateController* controller READ controller WRITE setController NOTIFY changed)
    // true: the blocking screen (English only, shown for a required update); false: the banner.
    Q_PROPERTY(bool blocking READ blocking WRITE setBlocking NOTIFY changed)
    // The interface language of the banner ("en", "tr").
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    // Whether this blocking screen or this banner is up at all.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // "What's new · 1.2.0+40" (blocking screen).
    Q_PROPERTY(QString notesLine READ notesLine NOTIFY changed)
    // The release notes in the panel's language (blocking screen), "" for none.
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    // The failure text while an attempt has failed and none runs, else "".
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    // The update button exists only for an acceptable download URL.
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(QString updateText READ updateText NOTIFY changed)
    Q_PROPERTY(QString laterText READ laterText NOTIFY changed)

public:
    // Updates come as downloads in this build, never through a store.
    static constexpr bool kStoreBuild = false;

    explicit UpdatePanelState(QObject* parent = nullptr);

    UpdateController* controller() const { return m_controller; }
    void setController(UpdateController* controller);
    bool blocking() const { return m_blocking; }
    void setBlocking(bool blocking);
    QString language() const { return m_blocking ? QStringLiteral("en") : m_language; }
    void setLanguage(const QString& language);

    bool shown() const;
    QString title() const;
    QString body() const;
    QString notesLine() const;
    QString notes() const;
    bool applying() const { return m_controller && m_controller->applying(); }
    double progress() const;
    QString progressText() const;
    QString failureText() const;
    bool canUpdate() const;
    QString updateText() const;
    QString laterText() const;

    // Starts applying the release shown.
    Q_INVOKABLE void update();
    // Puts the soft update off until another release comes.
    Q_INVOKABLE void later();
    // A required update starts by itself once, unless one is running or the last one failed.
    Q_INVOKABLE void autoStart();

signals:
    void changed();

private:
    std::optional<ReleaseInfo> release() const;

    QPointer<UpdateController> m_controller;
    QMetaObject::Connection m_connection;
    bool m_blocking = false;
    QString m_language = QStringLiteral("en");
};
