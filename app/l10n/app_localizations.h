#pragma once

#include "services/settings/app_settings.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>

class QJSEngine;

// The program's languages: English (the texts in the code) and Turkish (l10n/brevane_tr.ts).
// Resolves the active language from the settings' locale or the system's preferred languages,
// installs the program's and the toolkit's own translations, and retranslates every QML engine
// at once when it changes. `AppLocalizations` in QML.
class AppLocalizations : public QObject {
    Q_OBJECT
    QML_SINGLETON
    QML_ELEMENT

    // "en" or "tr".
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeChanged)
    Q_PROPERTY(bool turkish READ turkish NOTIFY localeChanged)
    // The settings whose locale is followed.
    Q_PROPERTY(AppSettings* settings READ settings WRITE bindSettings NOTIFY settingsChanged)
    // The locale chosen in the settings (a language code), empty when the system decides.
    Q_PROPERTY(QString settingsLocale READ settingsLocale WRITE setSettingsLocale NOTIFY
                   settingsLocaleChanged)

public:
    // In order: English, Turkish.
    static QStringList supportedLocales();
    // True when the locale's language (after the canonical mapping of its code) is English or
    // Turkish; `locale` is a language tag such as "tr", "tr-TR" or "en_GB".
    static bool isSupported(const QString& locale);
    // The supported language of a tag ("en", "tr"), or nothing.
    static std::optional<QString> languageOf(const QString& locale);
    // The active locale: the settings' locale when given, else the system's preferred languages;
    // the first English or Turkish entry wins, anything else is English.
    static QString resolve(const QString& settingsLocale, const QStringList& systemLanguages);

    // No default argument: Qt 6.4 would build QML's singleton with a default constructor
    // instead of calling create().
    explicit AppLocalizations(QObject* parent);
    ~AppLocalizations() override;

    static AppLocalizations* instance();
    static AppLocalizations* create(QQmlEngine* engine, QJSEngine*);

    QString localeName() const { return m_localeName; }
    bool turkish() const { return m_localeName == QLatin1String("tr"); }
    QString settingsLocale() const { return m_settingsLocale; }
    void setSettingsLocale(const QString& locale);
    // The system's preferred languages; the platform's list unless set (tests set it).
    void setSystemLanguages(const QStringList& languages);
    AppSettings* settings() const { return m_settings; }
    // Follows the locale of `settings` from now on (nullptr: stop following).
    void bindSettings(AppSettings* settings);
    // Engines retranslated on a change of language.
    void addEngine(QQmlEngine* engine);

signals:
    void localeChanged();
    void settingsLocaleChanged();
    void settingsChanged();

private:
    void apply();

    QPointer<AppSettings> m_settings;
    QMetaObject::Connection m_settingsConnection;
    QString m_settingsLocale;
    QStringList m_systemLanguages;
    QString m_localeName;
    std::unique_ptr<QTranslator> m_appTranslator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QList<QPointer<QQmlEngine>> m_engines;
};
