#include "theme/app_settings.h"

#include "core/api_headers.h"
#include "core/async.h"
#include "core/bounded_json.h"
#include "core/http_client.h"
#include "services/token_provider.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

using Json = nlohmann::ordered_json;

namespace {

const QString kThemeMode = QStringLiteral("theme_mode");
const QString kLocale = QStringLiteral("locale");
const QString kBotLevel = QStringLiteral("bot_level");
const QString kAppearanceVersionKey = QStringLiteral("appearance_version");
const QString kAppThemeStyle = QStringLiteral("app_theme_style");
const QString kBoardStyle = QStringLiteral("board_style");
const QString kPieceStyle = QStringLiteral("piece_style");
const QString kSoundEnabled = QStringLiteral("sound_enabled");
const QString kLowTimeWarning = QStringLiteral("low_time_warning");
const QString kNightBoard = QStringLiteral("night_board");
const QString kLobbyTimeControl = QStringLiteral("lobby_time_control");
const QString kLobbyOpponent = QStringLiteral("lobby_opponent");
const QString kLobbySeekMode = QStringLiteral("lobby_seek_mode");
const QString kLobbyAutoSearch = QStringLiteral("lobby_auto_search");
const QString kUsageDataEnabled = QStringLiteral("usage_data_enabled");
const QString kUsageInstallId = QStringLiteral("usage_install_id");
const QString kPendingPreferences = QLatin1String(AppSettings::kPendingPreferencesKey);

const QString kPreferencesPath = QStringLiteral("/api/v1/me/preferences");

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// "1", or "true" in any case, is on; anything else is off.
bool storedFlag(const QString& text) {
    return text == QLatin1String("1") ||
           text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<int> botLevelFrom(const QString& text) {
    bool ok = false;
    const int level = text.toInt(&ok);
    if (!ok || level < AppSettings::kMinBotLevel || level > AppSettings::kMaxBotLevel)
        return std::nullopt;
    return level;
}

struct Reply {
    int status = 0;
    QString text;
};

// One request outside the session's client and its cookies, ended at `limit`. Yields the status
// and the body decoded in the character set the response names, or nothing on a transport error
// or time-out.
QCoro::Task<std::optional<Reply>> oneOffRequest(QByteArray verb, QUrl url, HeaderList headers,
                                                QByteArray body, std::chrono::milliseconds limit) {
    NetworkHttpClient client;
    HttpRequest request{std::move(verb), std::move(url), std::move(headers), std::move(body),
                        limit};
    try {
        const auto response = co_await client.send(std::move(request));
        const int status = response->statusCode();
        QString text = co_await response->text();
        co_return Reply{status, std::move(text)};
    } catch (const HttpException&) {
        co_return std::nullopt;
    }
}

// The outcome of a preference request: no session to send it for, or the reply (none on a
// transport error or time-out).
struct PreferenceReply {
    bool session = false;
    std::optional<Reply> reply;
};

// A preference request with the session's current token and, when the service refuses that
// token, once more with a renewed one. Nothing without a session. The provider is kept until the
// exchange ends; nothing of the settings is touched.
QCoro::Task<PreferenceReply> preferenceRequest(std::shared_ptr<services::TokenProvider> provider,
                                               QByteArray verb, QUrl url, QByteArray body,
                                               std::chrono::milliseconds limit) {
    PreferenceReply result;
    if (!provider) co_return result;
    const bool fetch = verb == QByteArrayLiteral("GET");
    // Fetching carries no body: the client header and the bearer alone.
    const auto headersFor = [fetch](const QString& token) {
        return fetch ? ApiHeaders::auth(token) : ApiHeaders::json(token);
    };
    const std::optional<QString> token = co_await provider->currentToken();
    if (!token || token->isEmpty()) co_return result;
    result.session = true;
    result.reply = co_await oneOffRequest(verb, url, headersFor(*token), body, limit);
    if (!result.reply || result.reply->status != 401) co_return result;
    const std::optional<QString> renewed = co_await provider->renewedToken(*token);
    if (!renewed || renewed->isEmpty()) co_return result;
    result.reply = co_await oneOffRequest(verb, url, headersFor(*renewed), body, limit);
    co_return result;
}

QString toQString(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// A member that must be a text when present; null counts as absent.
std::optional<QString> textMember(const Json& document, const char* name) {
    const auto it = document.find(name);
    if (it == document.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw PreferencesFormatError(std::string("preferences: ") + name + " is not a string");
    return toQString(*it);
}

std::optional<bool> booleanMember(const Json& document, const char* name) {
    const auto it = document.find(name);
    if (it == document.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

} // namespace

QString storageName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    }
    return {};
}

std::optional<ThemeMode> themeModeFromStorage(const QString& text) {
    if (text == QLatin1String("system")) return ThemeMode::system;
    if (text == QLatin1String("light")) return ThemeMode::light;
    if (text == QLatin1String("dark")) return ThemeMode::dark;
    return std::nullopt;
}

const QStringList& AppSettings::timeControls() {
    static const QStringList list{"1+0",  "2+1",  "3+0",   "3+2",  "5+0",  "5+3",
                                  "10+0", "10+5", "15+10", "30+0", "30+20"};
    return list;
}

const QStringList& AppSettings::opponentKinds() {
    static const QStringList list{"any", "human", "bot"};
    return list;
}

AppSettings::AppSettings(SecureSettingsStorage storage, QString apiBase,
                         std::chrono::milliseconds requestLimit, QObject* parent)
    : QObject(parent), m_apiBase(std::move(apiBase)), m_storage(storage), m_writeBack(storage),
      m_requestLimit(requestLimit) {}

AppSettings::Snapshot AppSettings::snapshot() const {
    return Snapshot{m_themeMode,       m_locale,           m_botLevel,      m_soundEnabled,
                    m_lowTimeWarning,  m_appThemeStyle,    m_boardStyle,    m_pieceStyle,
                    m_nightBoard,      m_lobbyTimeControl, m_lobbyOpponent, m_lobbySeekMode,
                    m_lobbyAutoSearch, m_usageDataEnabled};
}

void AppSettings::emitPropertySignalsSince(const Snapshot& before) {
    const QPointer<AppSettings> self(this);
    const Snapshot now = snapshot();
    // A listener may delete the model from inside a signal; nothing is emitted after that.
    auto emitIf = [&self, this](bool differs, void (AppSettings::*propertySignal)()) {
        if (differs && self) emit(this->*propertySignal)();
    };
    emitIf(now.themeMode != before.themeMode, &AppSettings::themeModeChanged);
    emitIf(now.locale != before.locale, &AppSettings::localeChanged);
    emitIf(now.botLevel != before.botLevel, &AppSettings::botLevelChanged);
    emitIf(now.soundEnabled != before.soundEnabled, &AppSettings::soundEnabledChanged);
    emitIf(now.lowTimeWarning != before.lowTimeWarning, &AppSettings::lowTimeWarningChanged);
    emitIf(now.appThemeStyle != before.appThemeStyle, &AppSettings::appThemeStyleChanged);
    emitIf(now.boardStyle != before.boardStyle, &AppSettings::boardStyleChanged);
    emitIf(now.pieceStyle != before.pieceStyle, &AppSettings::pieceStyleChanged);
    emitIf(now.nightBoard != before.nightBoard, &AppSettings::nightBoardChanged);
    emitIf(now.lobbyTimeControl != before.lobbyTimeControl, &AppSettings::lobbyTimeControlChanged);
    emitIf(now.lobbyOpponent != before.lobbyOpponent, &AppSettings::lobbyOpponentChanged);
    emitIf(now.lobbySeekMode != before.lobbySeekMode, &AppSettings::lobbySeekModeChanged);
    emitIf(now.lobbyAutoSearch != before.lobbyAutoSearch, &AppSettings::lobbyAutoSearchChanged);
    emitIf(now.usageDataEnabled != before.usageDataEnabled, &AppSettings::usageDataEnabledChanged);
}

void AppSettings::notifyChangesSince(const Snapshot& before) {
    const QPointer<AppSettings> self(this);
    emitPropertySignalsSince(before);
    if (self) emit changed();
}

void AppSettings::notify(void (AppSettings::*propertySignal)()) {
    const QPointer<AppSettings> self(this);
    emit(this->*propertySignal)();
    if (self) emit changed();
}

void AppSettings::store(const QString& key, const QString& value) {
    m_writeBack.write(key, value);
    // Chosen, taken from the service or from a waiting change: known from now on.
    m_unreadKeys.remove(key);
}

QCoro::Task<std::optional<QString>> AppSettings::readPreference(SecureSettingsStorage storage,
                                                                QString key) {
    const QPointer<AppSettings> self(this);
    try {
        co_return co_await storage.readChecked(key);
    } catch (...) {
    }
    if (self) m_unreadKeys.insert(key);
    co_return std::nullopt;
}

QStringList AppSettings::storedKeys() {
    return {kThemeMode,         kLocale,          kBotLevel,         kAppearanceVersionKey,
            kAppThemeStyle,     kBoardStyle,      kPieceStyle,       kSoundEnabled,
            kLowTimeWarning,    kNightBoard,      kLobbyTimeControl, kLobbyOpponent,
            kLobbySeekMode,     kLobbyAutoSearch, kUsageDataEnabled, kUsageInstallId,
            kPendingPreferences};
}

QCoro::Task<void> AppSettings::hydrateLocal() {
    // The store may answer slowly; the model may be gone by then (the update gate drops its copy
    // when it is done), so every resumption checks first.
    const QPointer<AppSettings> self(this);
    const SecureSettingsStorage storage = m_storage;
    const Snapshot before = snapshot();
    bool changedAny = false;

    auto value = co_await readPreference(storage, kThemeMode);
    if (!self) co_return;
    if (value) {
        if (const auto mode = themeModeFromStorage(*value); mode && *mode != m_themeMode) {
            m_themeMode = *mode;
            changedAny = true;
        }
    }

    value = co_await readPreference(storage, kLocale);
    if (!self) co_return;
    if (value && !value->isEmpty() && value != m_locale) {
        m_locale = *value;
        changedAny = true;
    }

    value = co_await readPreference(storage, kBotLevel);
    if (!self) co_return;
    if (value) {
        if (const auto level = botLevelFrom(*value); level && *level != m_botLevel) {
            m_botLevel = *level;
            changedAny = true;
        }
    }

    // A version that cannot be read is not taken for an old installation, whose migration would
    // store the default appearance over the player's.
    int version = kAppearanceVersion;
    try {
        value = co_await storage.readChecked(kAppearanceVersionKey);
        bool versionOk = false;
        const int stored = value ? value->toInt(&versionOk) : 1;
        version = versionOk ? stored : 1;
    } catch (...) {
    }
    if (!self) co_return;
    if (version < kAppearanceVersion) {
        // An installation from before the current appearance starts over with the defaults.
        m_appearanceMigrationPending = true;
        store(kAppThemeStyle, storageName(m_appThemeStyle));
        store(kBoardStyle, storageName(m_boardStyle));
        store(kPieceStyle, storageName(m_pieceStyle));
    } else {
        m_appearanceMigrationPending = false;

        value = co_await readPreference(storage, kAppThemeStyle);
        if (!self) co_return;
        if (value) {
            if (const auto style = AppThemeStyles::fromStorage(*value);
                style && *style != m_appThemeStyle) {
                m_appThemeStyle = *style;
                changedAny = true;
            }
        }
        value = co_await readPreference(storage, kBoardStyle);
        if (!self) co_return;
        if (value) {
            if (const auto style = boardStyleFromStorage(*value); style && *style != m_boardStyle) {
                m_boardStyle = *style;
                changedAny = true;
            }
        }
        value = co_await readPreference(storage, kPieceStyle);
        if (!self) co_return;
        if (value) {
            if (const auto style = pieceStyleFromStorage(*value); style && *style != m_pieceStyle) {
                m_pieceStyle = *style;
                changedAny = true;
            }
        }
    }

    auto takeFlag = [&changedAny](const std::optional<QString>& text, bool& field) {
        if (!text) return;
        const bool on = storedFlag(*text);
        if (on != field) {
            field = on;
            changedAny = true;
        }
    };

    value = co_await readPreference(storage, kSoundEnabled);
    if (!self) co_return;
    takeFlag(value, m_soundEnabled);

    value = co_await storage.read(kLowTimeWarning);
    if (!self) co_return;
    takeFlag(value, m_lowTimeWarning);

    value = co_await readPreference(storage, kNightBoard);
    if (!self) co_return;
    takeFlag(value, m_nightBoard);

    value = co_await readPreference(storage, kLobbyTimeControl);
    if (!self) co_return;
    if (value && timeControls().contains(*value) && *value != m_lobbyTimeControl) {
        m_lobbyTimeControl = *value;
        changedAny = true;
    }

    value = co_await readPreference(storage, kLobbyOpponent);
    if (!self) co_return;
    if (value && opponentKinds().contains(*value) && *value != m_lobbyOpponent) {
        m_lobbyOpponent = *value;
        changedAny = true;
    }

    value = co_await readPreference(storage, kLobbySeekMode);
    if (!self) co_return;
    if (value) {
        if (const auto mode = matchSeekModeFromStorage(*value); mode && *mode != m_lobbySeekMode) {
            m_lobbySeekMode = *mode;
            changedAny = true;
        }
    }

    value = co_await readPreference(storage, kLobbyAutoSearch);
    if (!self) co_return;
    takeFlag(value, m_lobbyAutoSearch);

    value = co_await storage.read(kUsageDataEnabled);
    if (!self) co_return;
    // Consent needs an exact "1"; anything else is no consent.
    if (value && (*value == QLatin1String("1")) != m_usageDataEnabled) {
        m_usageDataEnabled = *value == QLatin1String("1");
        changedAny = true;
    }

    // The values themselves are stored under their keys; this says they have not reached the
    // service yet.
    const bool pendingKnown = co_await readPendingMarker(storage);
    if (!self) co_return;
    m_pendingUnknown = !pendingKnown;
    if (changedAny) notifyChangesSince(before);
}

QCoro::Task<bool> AppSettings::readPendingMarker(SecureSettingsStorage storage) {
    const QPointer<AppSettings> self(this);
    std::optional<QString> value;
    try {
        value = co_await storage.readChecked(kPendingPreferences);
    } catch (...) {
        co_return false;
    }
    if (!self || !value || value->isEmpty()) co_return true;
    m_prefsPending = true;
    // The values that wait are the player's newest: they win over keys read on their own (one
    // that could not be read would otherwise show, and then send, its default).
    const Snapshot before = snapshot();
    try {
        applyServerPreferences(value->toUtf8());
    } catch (const PreferencesFormatError&) {
    }
    notifyChangesSince(before);
    co_return true;
}

QCoro::Task<void> AppSettings::hydrateFromServer() {
    const QPointer<AppSettings> self(this);
    if (m_pendingUnknown) {
        const bool known = co_await readPendingMarker(m_storage);
        if (!self) co_return;
        // Still unknown: which side is newer cannot be told, so what is shown stays.
        if (!known) co_return;
        m_pendingUnknown = false;
    }
    // The player's own changes are newer than anything the service holds: they go out instead.
    if (m_prefsPending) {
        pushPrefs();
        co_return;
    }
    const PreferenceReply fetched = co_await preferenceRequest(
        m_tokens, QByteArrayLiteral("GET"), QUrl(m_apiBase + kPreferencesPath), {}, m_requestLimit);
    const auto& reply = fetched.reply;
    if (!self || !reply || reply->status != 200) co_return;
    // A change made while the fetch was on its way wins over what it brought: it is being pushed.
    if (m_prefsPending || m_pushInFlight) {
        if (m_prefsPending) pushPrefs();
        co_return;
    }

    const Snapshot before = snapshot();
    try {
        applyServerPreferences(reply->text.toUtf8());
    } catch (const PreferencesFormatError&) {
        // What was applied before the fault stays applied; the views bound to it follow.
        emitPropertySignalsSince(before);
        throw;
    }
    notifyChangesSince(before);

    if (m_appearanceMigrationPending) {
        const bool pushed = co_await syncPrefs();
        if (self && pushed) markAppearanceCurrent();
    }
}

void AppSettings::applyServerPreferences(const QByteArray& utf8Json) {
    std::optional<Json> parsed;
    try {
        parsed = boundedjson::parse(utf8Json);
    } catch (const Json::exception&) {
        throw PreferencesFormatError("preferences: the reply is not JSON");
    }
    if (!parsed) throw PreferencesFormatError("preferences: the reply is nested too deeply");
    const Json& document = *parsed;
    if (!document.is_object())
        throw PreferencesFormatError("preferences: the reply is not a JSON object");

    // The server's values win field by field. A text member of the wrong type stops here with an
    // error; what was applied before it stays applied and stored.
    const auto theme = textMember(document, "theme_preference");
    const auto locale = textMember(document, "locale");
    if (theme) {
        // Any word but "light" and "dark" means the desktop decides.
        m_themeMode = *theme == QLatin1String("light")  ? ThemeMode::light
                      : *theme == QLatin1String("dark") ? ThemeMode::dark
                                                        : ThemeMode::system;
        store(kThemeMode, storageName(m_themeMode));
    }
    if (locale && !locale->isEmpty()) {
        m_locale = *locale;
        store(kLocale, *locale);
    }

    if (const auto value = textMember(document, "lobby_time_control");
        value && timeControls().contains(*value)) {
        m_lobbyTimeControl = *value;
        store(kLobbyTimeControl, *value);
    }
    if (const auto value = textMember(document, "lobby_opponent");
        value && opponentKinds().contains(*value)) {
        m_lobbyOpponent = *value;
        store(kLobbyOpponent, *value);
    }
    if (const auto value = textMember(document, "lobby_seek_mode")) {
        if (const auto mode = matchSeekModeFromStorage(*value)) {
            m_lobbySeekMode = *mode;
            store(kLobbySeekMode, *value);
        }
    }
    if (const auto value = booleanMember(document, "lobby_auto_search")) {
        m_lobbyAutoSearch = *value;
        store(kLobbyAutoSearch, flag(*value));
    }
    if (const auto it = document.find("bot_level"); it != document.end() && it->is_number()) {
        // Any number, truncated toward zero; compared as a double first so that huge values
        // cannot overflow the conversion.
        const double level = it->get<double>();
        if (level >= kMinBotLevel && level < kMaxBotLevel + 1) {
            m_botLevel = static_cast<int>(level);
            store(kBotLevel, QString::number(m_botLevel));
        }
    }

    // While the stored appearance is being migrated, the local defaults are what the service gets.
    if (!m_appearanceMigrationPending) {
        if (const auto value = textMember(document, "app_theme_style")) {
            if (const auto style = AppThemeStyles::fromStorage(*value)) {
                m_appThemeStyle = *style;
                store(kAppThemeStyle, *value);
            }
        }
        if (const auto value = textMember(document, "board_style")) {
            if (const auto style = boardStyleFromStorage(*value)) {
                m_boardStyle = *style;
                store(kBoardStyle, *value);
            }
        }
        if (const auto value = textMember(document, "piece_style")) {
            if (const auto style = pieceStyleFromStorage(*value)) {
                m_pieceStyle = *style;
                store(kPieceStyle, *value);
            }
        }
    }

    if (const auto value = booleanMember(document, "night_board")) {
        m_nightBoard = *value;
        store(kNightBoard, flag(*value));
    }
    if (const auto value = booleanMember(document, "sound_enabled")) {
        m_soundEnabled = *value;
        store(kSoundEnabled, flag(*value));
    }
}

QByteArray AppSettings::preferenceDocument() const {
    auto text = [](const QString& value) { return value.toStdString(); };
    // A value whose key could not be read is not known here: the service keeps its own (it
    // merges what it is sent), rather than getting the default shown in its place.
    auto known = [this](const QString& key) { return !m_unreadKeys.contains(key); };
    Json document = Json::object();
    if (known(kThemeMode)) document["theme_preference"] = text(storageName(m_themeMode));
    if (m_locale && known(kLocale)) document["locale"] = text(*m_locale);
    if (known(kLobbyTimeControl)) document["lobby_time_control"] = text(m_lobbyTimeControl);
    if (known(kLobbyOpponent)) document["lobby_opponent"] = text(m_lobbyOpponent);
    if (known(kLobbySeekMode)) document["lobby_seek_mode"] = text(storageName(m_lobbySeekMode));
    if (known(kLobbyAutoSearch)) document["lobby_auto_search"] = m_lobbyAutoSearch;
    if (known(kBotLevel)) document["bot_level"] = m_botLevel;
    if (known(kAppThemeStyle)) document["app_theme_style"] = text(storageName(m_appThemeStyle));
    if (known(kBoardStyle)) document["board_style"] = text(storageName(m_boardStyle));
    if (known(kPieceStyle)) document["piece_style"] = text(storageName(m_pieceStyle));
    if (known(kNightBoard)) document["night_board"] = m_nightBoard;
    if (known(kSoundEnabled)) document["sound_enabled"] = m_soundEnabled;
    return QByteArray::fromStdString(document.dump());
}

QCoro::Task<AppSettings::PushOutcome> AppSettings::sendPreferences() {
    // Everything is taken from the model before the request goes out; the push touches nothing
    // of it afterwards.
    const PreferenceReply pushed = co_await preferenceRequest(m_tokens, QByteArrayLiteral("PATCH"),
                                                              QUrl(m_apiBase + kPreferencesPath),
                                                              preferenceDocument(), m_requestLimit);
    if (!pushed.session) co_return PushOutcome::noSession;
    const auto& reply = pushed.reply;
    co_return reply && reply->status >= 200 && reply->status <= 299 ? PushOutcome::accepted
                                                                    : PushOutcome::failed;
}

QCoro::Task<bool> AppSettings::syncPrefs() {
    co_return co_await sendPreferences() == PushOutcome::accepted;
}

void AppSettings::setPrefsPending(bool pending) {
    if (!pending && !m_prefsPending) return;
    m_prefsPending = pending;
    // Stored with the values themselves, each time, so that after a restart these values still
    // count as newer than the service's, even where a value's own key could not be read.
    store(kPendingPreferences, pending ? QString::fromUtf8(preferenceDocument()) : QString());
}

void AppSettings::pushPrefs() {
    // Until the service takes it, the change waits: a restart before the answer still has it.
    setPrefsPending(true);
    // One PATCH at a time: a second one sent while the first is on its way could arrive first
    // and be overwritten by the older document. Changes made meanwhile go out together after it.
    if (m_pushInFlight) {
        m_pushAgain = true;
        return;
    }
    async::detached(pushPrefsInTurn());
}

QCoro::Task<void> AppSettings::pushPrefsInTurn() {
    const QPointer<AppSettings> self(this);
    m_pushInFlight = true;
    do {
        m_pushAgain = false;
        PushOutcome outcome = PushOutcome::failed;
        try {
            outcome = co_await sendPreferences();
        } catch (...) {
        }
        if (!self) co_return;
        // A failed push stays pending for the next push or fetch; once taken, or with nobody
        // signed in to send it for, nothing is left waiting.
        if (outcome == PushOutcome::failed)
            setPrefsPending(true);
        else if (!m_pushAgain)
            setPrefsPending(false);
    } while (m_pushAgain);
    m_pushInFlight = false;
}

void AppSettings::markAppearanceCurrent() {
    m_appearanceMigrationPending = false;
    store(kAppearanceVersionKey, QString::number(kAppearanceVersion));
}

void AppSettings::setThemeMode(ThemeMode mode) {
    if (mode == m_themeMode) return;
    m_themeMode = mode;
    notify(&AppSettings::themeModeChanged);
    store(kThemeMode, storageName(mode));
    pushPrefs();
}

void AppSettings::setLocale(std::optional<QString> languageCode) {
    // An empty code means the same as none: the desktop's languages decide.
    if (languageCode && languageCode->isEmpty()) languageCode.reset();
    if (languageCode == m_locale) return;
    m_locale = std::move(languageCode);
    notify(&AppSettings::localeChanged);
    store(kLocale, m_locale.value_or(QString()));
    pushPrefs();
}

void AppSettings::setBotLevel(int level) {
    if (level == m_botLevel || level < kMinBotLevel || level > kMaxBotLevel) return;
    m_botLevel = level;
    notify(&AppSettings::botLevelChanged);
    store(kBotLevel, QString::number(level));
    pushPrefs();
}

void AppSettings::setSoundEnabled(bool enabled) {
    if (enabled == m_soundEnabled) return;
    m_soundEnabled = enabled;
    notify(&AppSettings::soundEnabledChanged);
    store(kSoundEnabled, flag(enabled));
    pushPrefs();
}

void AppSettings::setAppThemeStyle(AppThemeStyle style) {
    if (style == m_appThemeStyle) return;
    m_appThemeStyle = style;
    notify(&AppSettings::appThemeStyleChanged);
    store(kAppThemeStyle, storageName(style));
    markAppearanceCurrent();
    pushPrefs();
}

void AppSettings::setBoardStyle(BoardStyle style) {
    if (style == m_boardStyle) return;
    m_boardStyle = style;
    notify(&AppSettings::boardStyleChanged);
    store(kBoardStyle, storageName(style));
    markAppearanceCurrent();
    pushPrefs();
}

void AppSettings::setPieceStyle(PieceStyle style) {
    if (style == m_pieceStyle) return;
    m_pieceStyle = style;
    notify(&AppSettings::pieceStyleChanged);
    store(kPieceStyle, storageName(style));
    markAppearanceCurrent();
    pushPrefs();
}

void AppSettings::setNightBoard(bool enabled) {
    if (enabled == m_nightBoard) return;
    m_nightBoard = enabled;
    notify(&AppSettings::nightBoardChanged);
    store(kNightBoard, flag(enabled));
    pushPrefs();
}

void AppSettings::setLobbyTimeControl(const QString& timeControl) {
    if (timeControl == m_lobbyTimeControl || !timeControls().contains(timeControl)) return;
    m_lobbyTimeControl = timeControl;
    notify(&AppSettings::lobbyTimeControlChanged);
    store(kLobbyTimeControl, timeControl);
    pushPrefs();
}

void AppSettings::setLobbyOpponent(const QString& opponent) {
    if (opponent == m_lobbyOpponent || !opponentKinds().contains(opponent)) return;
    m_lobbyOpponent = opponent;
    notify(&AppSettings::lobbyOpponentChanged);
    store(kLobbyOpponent, opponent);
    pushPrefs();
}

void AppSettings::setLobbySeekMode(MatchSeekMode mode) {
    if (mode == m_lobbySeekMode) return;
    m_lobbySeekMode = mode;
    notify(&AppSettings::lobbySeekModeChanged);
    store(kLobbySeekMode, storageName(mode));
    pushPrefs();
}

void AppSettings::setLobbyAutoSearch(bool enabled) {
    if (enabled == m_lobbyAutoSearch) return;
    m_lobbyAutoSearch = enabled;
    notify(&AppSettings::lobbyAutoSearchChanged);
    store(kLobbyAutoSearch, flag(enabled));
    pushPrefs();
}

void AppSettings::setLowTimeWarning(bool enabled) {
    if (enabled == m_lowTimeWarning) return;
    m_lowTimeWarning = enabled;
    notify(&AppSettings::lowTimeWarningChanged);
    store(kLowTimeWarning, flag(enabled));
}

void AppSettings::setUsageDataEnabled(bool enabled) {
    if (enabled == m_usageDataEnabled) return;
    m_usageDataEnabled = enabled;
    notify(&AppSettings::usageDataEnabledChanged);
    store(kUsageDataEnabled, flag(enabled));
}

void AppSettings::setThemeModeName(const QString& name) {
    if (const auto mode = themeModeFromStorage(name)) setThemeMode(*mode);
}

void AppSettings::setLocaleName(const QString& languageCode) {
    setLocale(languageCode.isEmpty() ? std::nullopt : std::optional(languageCode));
}

void AppSettings::setAppThemeStyleName(const QString& name) {
    if (const auto style = AppThemeStyles::fromStorage(name)) setAppThemeStyle(*style);
}

void AppSettings::setBoardStyleName(const QString& name) {
    if (const auto style = boardStyleFromStorage(name)) setBoardStyle(*style);
}

void AppSettings::setPieceStyleName(const QString& name) {
    if (const auto style = pieceStyleFromStorage(name)) setPieceStyle(*style);
}

void AppSettings::setLobbySeekModeName(const QString& name) {
    if (const auto mode = matchSeekModeFromStorage(name)) setLobbySeekMode(*mode);
}

QCoro::Task<QString> AppSettings::usageInstallId() {
    const QPointer<AppSettings> self(this);
    if (!m_installIdRequested) {
        m_installIdRequested = true;
        async::detached(loadOrCreateUsageInstallId());
    }
    if (!m_usageInstallId) {
        // Woken also when the model goes away, which the ready signal alone would never do.
        async::detail::CompletionSignal wake;
        connect(this, &AppSettings::usageInstallIdReady, &wake,
                &async::detail::CompletionSignal::finished);
        connect(this, &QObject::destroyed, &wake, &async::detail::CompletionSignal::finished,
                Qt::QueuedConnection);
        co_await qCoro(&wake, &async::detail::CompletionSignal::finished);
        if (!self) throw std::runtime_error("the settings are gone");
    }
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    co_return QString(*m_usageInstallId);
}

QCoro::Task<void> AppSettings::loadOrCreateUsageInstallId() {
    const QPointer<AppSettings> self(this);
    const SecureSettingsStorage storage = m_storage;
    std::optional<QString> stored;
    bool readable = true;
    try {
        stored = co_await storage.readChecked(kUsageInstallId);
    } catch (...) {
        readable = false;
    }
    if (!self) co_return;
    QString id;
    if (stored && !stored->isEmpty()) {
        id = *stored;
    } else {
        id = randomUuidV4();
        // An identifier that could not be read is not replaced: this one serves this run only.
        if (readable) {
            co_await storage.write(kUsageInstallId, id);
            if (!self) co_return;
        }
    }
    m_usageInstallId = id;
    emit usageInstallIdReady();
}

QString randomUuidV4() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), 16);
    bytes[6] = static_cast<char>((static_cast<quint8>(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((static_cast<quint8>(bytes[8]) & 0x3F) | 0x80);
    const QByteArray hex = bytes.toHex();
    return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' +
                               hex.mid(16, 4) + '-' + hex.mid(20, 12));
}
