/*
 * Chooses the active language, English or Turkish, from a settings locale or the system's language
 * list, and makes it current. resolve() picks the language. apply() then swaps the installed
 * translators, sets the default QLocale, retranslates the registered QML engines and emits
 * localeChanged. apply() returns early when the resolved language has not changed.
 * setSettingsLocale(), setSystemLanguages() and the settings binding all end in apply().
 */
#include "l10n/app_localizations.h"

#include "services/settings/app_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace {
const QString kEnglish = QStringLiteral("en");
const QString kTurkish = QStringLiteral("tr");
} // namespace

QStringList AppLocalizations::supportedLocales() {
    return {kEnglish, kTurkish};
}

// For example, "tr-TR" gives "tr", "en_GB" gives "en", and "de", "C" or a blank string give
// nothing.
std::optional<QString> AppLocalizations::languageOf(const QString& locale) {
    const QString tag = locale.trimmed();
    if (tag.isEmpty()) return std::nullopt;
    // QLocale maps deprecated codes to their current ones; "C" and unknown tags give no language.
    const QLocale::Language language = QLocale(tag).language();
    if (language == QLocale::English) return kEnglish;
    if (language == QLocale::Turkish) return kTurkish;
    return std::nullopt;
}

bool AppLocalizations::isSupported(const QString& locale) {
    return languageOf(locale).has_value();
}

QString AppLocalizations::resolve(const QString& settingsLocale,
                                  const QStringList& systemLanguages) {
    // A non-blank settings locale is the only candidate and is never mixed with the system list.
    // So the setting "de" resolves to English even when the system lists Turkish.
    const QStringList requested =
        settingsLocale.trimmed().isEmpty() ? systemLanguages : QStringList{settingsLocale};
    for (const QString& tag : requested)
        if (const auto language = languageOf(tag)) return *language;
    return kEnglish;
}

// m_localeName starts empty, so this first apply() never returns early and always settles on a
// language.
AppLocalizations::AppLocalizations(QObject* parent)
    : QObject(parent), m_systemLanguages(QLocale::system().uiLanguages()) {
    apply();
}

// Uninstalls any translators still installed; the unique_ptrs then delete them.
AppLocalizations::~AppLocalizations() {
    if (m_appTranslator) QCoreApplication::removeTranslator(m_appTranslator.get());
    if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
}

AppLocalizations* AppLocalizations::instance() {
    // Created once, on the first call, as a child of the application object, which later deletes
    // it.
    static AppLocalizations* localizations = new AppLocalizations(QCoreApplication::instance());
    return localizations;
}

AppLocalizations* AppLocalizations::create(QQmlEngine* engine, QJSEngine*) {
    AppLocalizations* localizations = instance();
    localizations->addEngine(engine);
    // Stops the QML engine from taking ownership of, and deleting, the shared instance.
    QJSEngine::setObjectOwnership(localizations, QJSEngine::CppOwnership);
    return localizations;
}

void AppLocalizations::addEngine(QQmlEngine* engine) {
    // Null engines and engines already in the list are ignored.
    if (engine && !m_engines.contains(engine)) m_engines.append(engine);
}

void AppLocalizations::bindSettings(AppSettings* settings) {
    if (settings == m_settings) return;
    disconnect(m_settingsConnection);
    m_settings = settings;
    if (settings) {
        // Rereads localeName() on every settings change. Changes that leave the locale alone stop
        // at setSettingsLocale's equality check.
        m_settingsConnection = connect(settings, &AppSettings::changed, this, [this] {
            if (m_settings) setSettingsLocale(m_settings->localeName());
        });
        // Takes the bound settings' current locale at once instead of waiting for their next
        // change.
        setSettingsLocale(settings->localeName());
    }
    emit settingsChanged();
}

void AppLocalizations::setSettingsLocale(const QString& locale) {
    if (locale == m_settingsLocale) return;
    m_settingsLocale = locale;
    emit settingsLocaleChanged();
    apply();
}

void AppLocalizations::setSystemLanguages(const QStringList& languages) {
    m_systemLanguages = languages;
    apply();
}

void AppLocalizations::apply() {
    const QString resolved = resolve(m_settingsLocale, m_systemLanguages);
    if (resolved == m_localeName) return;
    m_localeName = resolved;

    // The old translators are uninstalled and deleted first. English installs none, so the texts
    // written in the code show.
    if (m_appTranslator) QCoreApplication::removeTranslator(m_appTranslator.get());
    if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_appTranslator.reset();
    m_qtTranslator.reset();
    if (resolved == kTurkish) {
        m_appTranslator = std::make_unique<QTranslator>();
        // The build keeps the compiled catalogue below /i18n, with or without its output folder.
        for (const char* file : {":/i18n/brevane_tr.qm", ":/i18n/i18n/brevane_tr.qm"}) {
            if (m_appTranslator->load(QString::fromLatin1(file))) {
                QCoreApplication::installTranslator(m_appTranslator.get());
                break;
            }
        }
        // The toolkit's own texts (standard dialogs and controls).
        m_qtTranslator = std::make_unique<QTranslator>();
        if (m_qtTranslator->load(QLocale(QLocale::Turkish), QStringLiteral("qt"),
                                 QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(m_qtTranslator.get());
    }
    QLocale::setDefault(QLocale(resolved == kTurkish ? QLocale::Turkish : QLocale::English,
                                resolved == kTurkish ? QLocale::Turkey : QLocale::UnitedStates));
    // Engines destroyed since they were added have become null QPointers and are dropped here.
    m_engines.removeAll(nullptr);
    for (const auto& engine : std::as_const(m_engines))
        engine->retranslate();
    emit localeChanged();
}
