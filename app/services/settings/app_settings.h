#pragma once

#include "build_config.h"
#include "services/settings/appearance_styles.h"
#include "services/settings/match_seek_mode.h"
#include "services/settings/preferences_sync.h"
#include "services/settings/secure_settings_storage.h"
#include "services/settings/settings_write_back.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// Light, dark, or whatever the desktop prefers.
enum class ThemeMode { system, light, dark };

QString storageName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromStorage(const QString& text);

// The one settings model of the program. Every value lives in the secure store; for a player with
// a session the preferences are also fetched from and pushed to the service (PreferencesSync does
// that part). Every change emits the changed property's own signal (which views bind to) and then
// `changed()` once, also when one step changes several properties.
//
// The fields are one table (app_settings.cpp): each row names the field's secure-store key, its
// member of the service's preference document (none for what stays on this device), how its
// stored text is read and its signal. Loading, the setters, the document pushed to the service
// and the document taken from it all go through that table.
//
// QML sees the enumerated fields as their storage words ("dark", "midnightPro", "near", …), the
// same words the store and the service use, so views can bind to and compare them directly.
class AppSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings belong to the application root.")
    Q_PROPERTY(QString apiBase READ apiBase CONSTANT)
    Q_PROPERTY(QString themeMode READ themeModeName WRITE setThemeModeName NOTIFY themeModeChanged)
    Q_PROPERTY(QString locale READ localeName WRITE setLocaleName NOTIFY localeChanged)
    Q_PROPERTY(int botLevel READ botLevel WRITE setBotLevel NOTIFY botLevelChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    // Kept on this machine only: the service's preferences document does not carry it.
    Q_PROPERTY(bool lowTimeWarning READ lowTimeWarning WRITE setLowTimeWarning NOTIFY
                   lowTimeWarningChanged)
    Q_PROPERTY(QString appThemeStyle READ appThemeStyleName WRITE setAppThemeStyleName NOTIFY
                   appThemeStyleChanged)
    Q_PROPERTY(
        QString boardStyle READ boardStyleName WRITE setBoardStyleName NOTIFY boardStyleChanged)
    Q_PROPERTY(
        QString pieceStyle READ pieceStyleName WRITE setPieceStyleName NOTIFY pieceStyleChanged)
    Q_PROPERTY(bool nightBoard READ nightBoard WRITE setNightBoard NOTIFY nightBoardChanged)
    Q_PROPERTY(QString lobbyTimeControl READ lobbyTimeControl WRITE setLobbyTimeControl NOTIFY
                   lobbyTimeControlChanged)
    Q_PROPERTY(
        QString lobbyOpponent READ lobbyOpponent WRITE setLobbyOpponent NOTIFY lobbyOpponentChanged)
    Q_PROPERTY(QString lobbySeekMode READ lobbySeekModeName WRITE setLobbySeekModeName NOTIFY
                   lobbySeekModeChanged)
    Q_PROPERTY(bool lobbyAutoSearch READ lobbyAutoSearch WRITE setLobbyAutoSearch NOTIFY
                   lobbyAutoSearchChanged)
    Q_PROPERTY(bool usageDataEnabled READ usageDataEnabled WRITE setUsageDataEnabled NOTIFY
                   usageDataEnabledChanged)

public:
    static constexpr int kAppearanceVersion = 2;
    static constexpr int kMinBotLevel = 1;
    static constexpr int kMaxBotLevel = 7;
    // The preference document that the service has not taken yet; absent or empty when none.
    static constexpr char kPendingPreferencesKey[] = "pending_preferences_v1";
    static const QStringList& timeControls();
    static const QStringList& opponentKinds();
    // The secure store's keys that loading the settings reads.
    static QStringList storedKeys();

    // Every field takes its default; nothing is read. `requestLimit` bounds each preference
    // request to the service.
    explicit AppSettings(SecureSettingsStorage storage, QString apiBase = BuildConfig::apiBase(),
                         std::chrono::milliseconds requestLimit = std::chrono::seconds(4),
                         QObject* parent = nullptr);

    // Loads the stored values over the defaults. Called once, at start-up.
    QCoro::Task<void> hydrateLocal();
    // Fetches the player's preferences from the service and applies them. Does nothing without a
    // session; a slow, failed or refused request changes nothing. With changes pending, nothing is
    // fetched: the local values are pushed instead. When the store could not say whether changes
    // are pending, nothing happens until it can. Throws PreferencesFormatError for a reply that
    // is not a preference document.
    QCoro::Task<void> hydrateFromServer() { return m_sync.fetch(); }
    // Pushes the complete preference document; true when the service accepted it. A refused token
    // is renewed once and the push sent once more.
    QCoro::Task<bool> syncPrefs() { return m_sync.push(); }
    // The anonymous identifier of this installation, created and stored on first use. Every call
    // yields the result of the same single lookup.
    QCoro::Task<QString> usageInstallId();

    const QString& apiBase() const { return m_apiBase; }
    const SecureSettingsStorage& storage() const { return m_storage; }
    ThemeMode themeMode() const { return m_themeMode; }
    const std::optional<QString>& locale() const { return m_locale; }
    int botLevel() const { return m_botLevel; }
    bool soundEnabled() const { return m_soundEnabled; }
    bool lowTimeWarning() const { return m_lowTimeWarning; }
    AppThemeStyle appThemeStyle() const { return m_appThemeStyle; }
    BoardStyle boardStyle() const { return m_boardStyle; }
    PieceStyle pieceStyle() const { return m_pieceStyle; }
    bool nightBoard() const { return m_nightBoard; }
    bool appearanceMigrationPending() const { return m_appearanceMigrationPending; }
    const QString& lobbyTimeControl() const { return m_lobbyTimeControl; }
    const QString& lobbyOpponent() const { return m_lobbyOpponent; }
    MatchSeekMode lobbySeekMode() const { return m_lobbySeekMode; }
    bool lobbyAutoSearch() const { return m_lobbyAutoSearch; }
    bool usageDataEnabled() const { return m_usageDataEnabled; }
    // A change has not reached the service yet.
    bool preferencesPending() const { return m_sync.pending(); }

    // The session's tokens for the preference requests; without one nothing is sent.
    void setTokenProvider(std::shared_ptr<services::TokenProvider> tokens) {
        m_sync.setTokenProvider(std::move(tokens));
    }

    // Each setter ignores a value equal to the current one (and an out-of-range bot level, time
    // control or opponent kind). Otherwise it sets the field, emits changed(), stores the value
    // and pushes the preferences to the service, without waiting for either.
    void setThemeMode(ThemeMode mode);
    void setLocale(std::optional<QString> languageCode);
    void setBotLevel(int level);
    void setSoundEnabled(bool enabled);
    void setLowTimeWarning(bool enabled); // stored, not pushed
    void setAppThemeStyle(AppThemeStyle style);
    void setBoardStyle(BoardStyle style);
    void setPieceStyle(PieceStyle style);
    void setNightBoard(bool enabled);
    void setLobbyTimeControl(const QString& timeControl);
    void setLobbyOpponent(const QString& opponent);
    void setLobbySeekMode(MatchSeekMode mode);
    void setLobbyAutoSearch(bool enabled);
    // Consent is kept per device: this one stores but never pushes.
    void setUsageDataEnabled(bool enabled);

    // The storage-word forms that QML reads and writes; unknown words are ignored.
    QString themeModeName() const { return storageName(m_themeMode); }
    QString localeName() const { return m_locale.value_or(QString()); }
    QString appThemeStyleName() const { return storageName(m_appThemeStyle); }
    QString boardStyleName() const { return storageName(m_boardStyle); }
    QString pieceStyleName() const { return storageName(m_pieceStyle); }
    QString lobbySeekModeName() const { return storageName(m_lobbySeekMode); }
    void setThemeModeName(const QString& name);
    void setLocaleName(const QString& languageCode);
    void setAppThemeStyleName(const QString& name);
    void setBoardStyleName(const QString& name);
    void setPieceStyleName(const QString& name);
    void setLobbySeekModeName(const QString& name);

signals:
    void changed();
    void themeModeChanged();
    void localeChanged();
    void botLevelChanged();
    void soundEnabledChanged();
    void lowTimeWarningChanged();
    void appThemeStyleChanged();
    void boardStyleChanged();
    void pieceStyleChanged();
    void nightBoardChanged();
    void lobbyTimeControlChanged();
    void lobbyOpponentChanged();
    void lobbySeekModeChanged();
    void lobbyAutoSearchChanged();
    void usageDataEnabledChanged();
    void usageInstallIdReady();

private:
    // The sync reads the document, applies the service's and stores what waits for it.
    friend class PreferencesSync;
    struct Field;
    static const std::vector<Field>& fields();
    static const Field& field(const QString& key);

    // Every field's value as stored, in the table's order: what one step has changed.
    using Snapshot = QStringList;
    Snapshot snapshot() const;
    void emitPropertySignalsSince(const Snapshot& before);
    // Emits the signal of every property that differs from `before`, then changed() once.
    void notifyChangesSince(const Snapshot& before);
    // What every setter does: takes the stored text, then tells, stores and pushes.
    void set(const Field& field, const QString& text);
    void store(const QString& key, const QString& value);
    // A stored preference; one that could not be read is remembered as not known.
    QCoro::Task<std::optional<QString>> readPreference(SecureSettingsStorage storage, QString key);
    // Reads the stored appearance version; true when the appearance starts over from the
    // defaults (an installation from before the current appearance).
    QCoro::Task<bool> appearanceOutdated(SecureSettingsStorage storage);
    // Applies a preference document (the service's, or one that waited for it), field by field;
    // each value taken is also stored. Throws PreferencesFormatError where a text member has the
    // wrong type; what came before it stays applied.
    void applyPreferences(const QByteArray& utf8Json);
    QByteArray preferenceDocument() const;
    void markAppearanceCurrent();
    QCoro::Task<void> loadOrCreateUsageInstallId();

    const QString m_apiBase;
    const SecureSettingsStorage m_storage;
    SettingsWriteBack m_writeBack;
    ThemeMode m_themeMode = ThemeMode::dark;
    std::optional<QString> m_locale;
    int m_botLevel = 3;
    bool m_soundEnabled = true;
    bool m_lowTimeWarning = true;
    AppThemeStyle m_appThemeStyle = AppThemeStyle::brevane;
    BoardStyle m_boardStyle = BoardStyle::blue;
    PieceStyle m_pieceStyle = PieceStyle::brevane;
    bool m_nightBoard = false;
    bool m_appearanceMigrationPending = false;
    QString m_lobbyTimeControl = QStringLiteral("3+0");
    QString m_lobbyOpponent = QStringLiteral("any");
    MatchSeekMode m_lobbySeekMode = MatchSeekMode::random;
    bool m_lobbyAutoSearch = false;
    bool m_usageDataEnabled = true;
    bool m_installIdRequested = false;
    // Preference keys whose stored value could not be read and that nothing has set since.
    QSet<QString> m_unreadKeys;
    std::optional<QString> m_usageInstallId;
    PreferencesSync m_sync;
};

// A new random (version 4) UUID in its 36-character lowercase text form.
QString randomUuidV4();
