#include "services/settings/app_settings.h"

#include "core/async.h"
#include "core/bounded_json.h"
#include "core/protocol_words.h"
#include "protocol/match_terms.h"

#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>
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

// Sets `field` to `value` when there is one.
template <typename T> bool assign(T& field, const std::optional<T>& value) {
    if (!value) return false;
    field = *value;
    return true;
}

bool assignListed(QString& field, const QString& text, const QStringList& list) {
    if (!list.contains(text)) return false;
    field = text;
    return true;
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

// Any number, truncated toward zero, as a stored text; compared as a double first so that huge
// values cannot overflow the conversion.
std::optional<QString> numberMember(const Json& document, const char* name) {
    const auto it = document.find(name);
    if (it == document.end() || !it->is_number()) return std::nullopt;
    const double number = it->get<double>();
    if (!(std::abs(number) < 1e9)) return std::nullopt;
    return QString::number(static_cast<int>(number));
}

// How a field travels in the service's preference document.
enum class MemberType { none, text, flag, number };

} // namespace

// One row of the settings table.
struct AppSettings::Field {
    // Its key in the secure store.
    const QString& key;
    // Its member in the service's preference document, and how it is written there; none for a
    // value kept on this device only.
    const char* member;
    MemberType type;
    void (AppSettings::*signal)();
    // Reset to its default by the appearance migration; the service's value is not taken
    // meanwhile.
    bool appearance = false;
    // An empty text means no value: neither a stored nor a received empty text replaces one.
    bool optional = false;
    // The value as stored.
    QString (*stored)(const AppSettings&) = nullptr;
    // Takes a stored text; false when the text names no value of this field.
    bool (*take)(AppSettings&, const QString&) = nullptr;
    // The stored text for a word the service sends, where the two differ.
    QString (*fromMember)(const QString&) = nullptr;
};

// The fields in the order of the preference document (its key order is part of the contract),
// then the ones kept on this device.
const std::vector<AppSettings::Field>& AppSettings::fields() {
    using S = AppSettings;
    static const std::vector<Field> table{
        {kThemeMode, "theme_preference", MemberType::text, &S::themeModeChanged, false, false,
         [](const S& s) { return storageName(s.m_themeMode); },
         [](S& s, const QString& t) { return assign(s.m_themeMode, themeModeFromStorage(t)); },
         // Any word but "light" and "dark" means the desktop decides.
         [](const QString& word) {
             return word == QLatin1String("light") || word == QLatin1String("dark")
                        ? word
                        : storageName(ThemeMode::system);
         }},
        {kLocale, "locale", MemberType::text, &S::localeChanged, false, true,
         [](const S& s) { return s.m_locale.value_or(QString()); },
         [](S& s, const QString& t) {
             s.m_locale = t.isEmpty() ? std::nullopt : std::optional(t);
             return true;
         }},
        {kLobbyTimeControl, "lobby_time_control", MemberType::text, &S::lobbyTimeControlChanged,
         false, false, [](const S& s) { return s.m_lobbyTimeControl; },
         [](S& s, const QString& t) {
             return assignListed(s.m_lobbyTimeControl, t, timeControls());
         }},
        {kLobbyOpponent, "lobby_opponent", MemberType::text, &S::lobbyOpponentChanged, false, false,
         [](const S& s) { return s.m_lobbyOpponent; },
         [](S& s, const QString& t) {
             return assignListed(s.m_lobbyOpponent, t, opponentKinds());
         }},
        {kLobbySeekMode, "lobby_seek_mode", MemberType::text, &S::lobbySeekModeChanged, false,
         false, [](const S& s) { return storageName(s.m_lobbySeekMode); },
         [](S& s, const QString& t) {
             return assign(s.m_lobbySeekMode, matchSeekModeFromStorage(t));
         }},
        {kLobbyAutoSearch, "lobby_auto_search", MemberType::flag, &S::lobbyAutoSearchChanged, false,
         false, [](const S& s) { return flag(s.m_lobbyAutoSearch); },
         [](S& s, const QString& t) {
             s.m_lobbyAutoSearch = storedFlag(t);
             return true;
         }},
        {kBotLevel, "bot_level", MemberType::number, &S::botLevelChanged, false, false,
         [](const S& s) { return QString::number(s.m_botLevel); },
         [](S& s, const QString& t) { return assign(s.m_botLevel, botLevelFrom(t)); }},
        {kAppThemeStyle, "app_theme_style", MemberType::text, &S::appThemeStyleChanged, true, false,
         [](const S& s) { return storageName(s.m_appThemeStyle); },
         [](S& s, const QString& t) {
             return assign(s.m_appThemeStyle, AppThemeStyles::fromStorage(t));
         }},
        {kBoardStyle, "board_style", MemberType::text, &S::boardStyleChanged, true, false,
         [](const S& s) { return storageName(s.m_boardStyle); },
         [](S& s, const QString& t) { return assign(s.m_boardStyle, boardStyleFromStorage(t)); }},
        {kPieceStyle, "piece_style", MemberType::text, &S::pieceStyleChanged, true, false,
         [](const S& s) { return storageName(s.m_pieceStyle); },
         [](S& s, const QString& t) { return assign(s.m_pieceStyle, pieceStyleFromStorage(t)); }},
        {kNightBoard, "night_board", MemberType::flag, &S::nightBoardChanged, false, false,
         [](const S& s) { return flag(s.m_nightBoard); },
         [](S& s, const QString& t) {
             s.m_nightBoard = storedFlag(t);
             return true;
         }},
        {kSoundEnabled, "sound_enabled", MemberType::flag, &S::soundEnabledChanged, false, false,
         [](const S& s) { return flag(s.m_soundEnabled); },
         [](S& s, const QString& t) {
             s.m_soundEnabled = storedFlag(t);
             return true;
         }},
        {kLowTimeWarning, nullptr, MemberType::none, &S::lowTimeWarningChanged, false, false,
         [](const S& s) { return flag(s.m_lowTimeWarning); },
         [](S& s, const QString& t) {
             s.m_lowTimeWarning = storedFlag(t);
             return true;
         }},
        // Consent is kept per device, and needs an exact "1": anything else is no consent.
        {kUsageDataEnabled, nullptr, MemberType::none, &S::usageDataEnabledChanged, false, false,
         [](const S& s) { return flag(s.m_usageDataEnabled); },
         [](S& s, const QString& t) {
             s.m_usageDataEnabled = t == QLatin1String("1");
             return true;
         }},
    };
    return table;
}

const AppSettings::Field& AppSettings::field(const QString& key) {
    const auto& table = fields();
    return *std::find_if(table.begin(), table.end(),
                         [&key](const Field& row) { return row.key == key; });
}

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
    static const QStringList list = protocolWords(protocol::kTimeControls);
    return list;
}

const QStringList& AppSettings::opponentKinds() {
    static const QStringList list = protocolWords(protocol::kOpponentKinds);
    return list;
}

AppSettings::AppSettings(SecureSettingsStorage storage, QString apiBase,
                         std::chrono::milliseconds requestLimit, QObject* parent)
    : QObject(parent), m_apiBase(std::move(apiBase)), m_storage(storage), m_writeBack(storage),
      m_sync(*this, storage, m_apiBase, requestLimit) {}

AppSettings::Snapshot AppSettings::snapshot() const {
    Snapshot values;
    for (const Field& row : fields())
        values.append(row.stored(*this));
    return values;
}

void AppSettings::emitPropertySignalsSince(const Snapshot& before) {
    const QPointer<AppSettings> self(this);
    const Snapshot now = snapshot();
    // A listener may delete the model from inside a signal; nothing is emitted after that.
    const auto& table = fields();
    for (std::size_t i = 0; i < table.size() && self; ++i) {
        if (now[int(i)] != before[int(i)]) emit(this->*table[i].signal)();
    }
}

void AppSettings::notifyChangesSince(const Snapshot& before) {
    const QPointer<AppSettings> self(this);
    emitPropertySignalsSince(before);
    if (self) emit changed();
}

void AppSettings::set(const Field& row, const QString& text) {
    const QString before = row.stored(*this);
    if (!row.take(*this, text) || row.stored(*this) == before) return;
    const QPointer<AppSettings> self(this);
    emit(this->*row.signal)();
    if (!self) return;
    emit changed();
    if (!self) return;
    store(row.key, row.stored(*this));
    if (row.appearance) markAppearanceCurrent();
    if (row.member) m_sync.pushChange();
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
    QStringList keys;
    for (const Field& row : fields()) {
        if (row.appearance && !keys.contains(kAppearanceVersionKey))
            keys.append(kAppearanceVersionKey);
        keys.append(row.key);
    }
    keys << kUsageInstallId << kPendingPreferences;
    return keys;
}

QCoro::Task<bool> AppSettings::appearanceOutdated(SecureSettingsStorage storage) {
    // A version that cannot be read is not taken for an old installation, whose migration would
    // store the default appearance over the player's.
    int version = kAppearanceVersion;
    try {
        const std::optional<QString> value = co_await storage.readChecked(kAppearanceVersionKey);
        bool versionOk = false;
        const int stored = value ? value->toInt(&versionOk) : 1;
        version = versionOk ? stored : 1;
    } catch (...) {
    }
    co_return version < kAppearanceVersion;
}

QCoro::Task<void> AppSettings::hydrateLocal() {
    // The store may answer slowly; the model may be gone by then (the update gate drops its copy
    // when it is done), so every resumption checks first.
    const QPointer<AppSettings> self(this);
    const SecureSettingsStorage storage = m_storage;
    const Snapshot before = snapshot();
    bool appearanceChecked = false;

    for (const Field& row : fields()) {
        if (row.appearance && !appearanceChecked) {
            appearanceChecked = true;
            const bool outdated = co_await appearanceOutdated(storage);
            if (!self) co_return;
            m_appearanceMigrationPending = outdated;
        }
        if (row.appearance && m_appearanceMigrationPending) {
            // An installation from before the current appearance starts over with the defaults.
            store(row.key, row.stored(*this));
            continue;
        }
        // What is not sent to the service need not be told apart from a failed read.
        std::optional<QString> value;
        if (row.member)
            value = co_await readPreference(storage, row.key);
        else
            value = co_await storage.read(row.key);
        if (!self) co_return;
        if (value && !(row.optional && value->isEmpty())) row.take(*this, *value);
    }
    const bool changedAny = snapshot() != before;

    // The values themselves are stored under their keys; this says they have not reached the
    // service yet.
    co_await m_sync.loadPending();
    if (!self) co_return;
    if (changedAny) notifyChangesSince(before);
}

void AppSettings::applyPreferences(const QByteArray& utf8Json) {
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

    // The server's values win field by field; a value of the wrong type for a flag or a number
    // is ignored. A text member of the wrong type stops here with an error; what was applied
    // before it stays applied and stored.
    for (const Field& row : fields()) {
        // While the stored appearance is being migrated, the local defaults are what the service
        // gets.
        if (!row.member || (row.appearance && m_appearanceMigrationPending)) continue;
        std::optional<QString> text;
        switch (row.type) {
        case MemberType::text:
            text = textMember(document, row.member);
            if (text && row.optional && text->isEmpty()) text.reset();
            if (text && row.fromMember) text = row.fromMember(*text);
            break;
        case MemberType::flag:
            if (const auto on = booleanMember(document, row.member)) text = flag(*on);
            break;
        case MemberType::number:
            text = numberMember(document, row.member);
            break;
        case MemberType::none:
            break;
        }
        if (text && row.take(*this, *text)) store(row.key, row.stored(*this));
    }
}

QByteArray AppSettings::preferenceDocument() const {
    Json document = Json::object();
    for (const Field& row : fields()) {
        // A value whose key could not be read is not known here: the service keeps its own (it
        // merges what it is sent), rather than getting the default shown in its place.
        if (!row.member || m_unreadKeys.contains(row.key)) continue;
        const QString value = row.stored(*this);
        switch (row.type) {
        case MemberType::text:
            if (!(row.optional && value.isEmpty())) document[row.member] = value.toStdString();
            break;
        case MemberType::flag:
            document[row.member] = value == QLatin1String("1");
            break;
        case MemberType::number:
            document[row.member] = value.toInt();
            break;
        case MemberType::none:
            break;
        }
    }
    return QByteArray::fromStdString(document.dump());
}

void AppSettings::markAppearanceCurrent() {
    m_appearanceMigrationPending = false;
    store(kAppearanceVersionKey, QString::number(kAppearanceVersion));
}

void AppSettings::setThemeMode(ThemeMode mode) {
    set(field(kThemeMode), storageName(mode));
}

void AppSettings::setLocale(std::optional<QString> languageCode) {
    // An empty code means the same as none: the desktop's languages decide.
    set(field(kLocale), languageCode.value_or(QString()));
}

void AppSettings::setBotLevel(int level) {
    set(field(kBotLevel), QString::number(level));
}

void AppSettings::setSoundEnabled(bool enabled) {
    set(field(kSoundEnabled), flag(enabled));
}

void AppSettings::setLowTimeWarning(bool enabled) {
    set(field(kLowTimeWarning), flag(enabled));
}

void AppSettings::setAppThemeStyle(AppThemeStyle style) {
    set(field(kAppThemeStyle), storageName(style));
}

void AppSettings::setBoardStyle(BoardStyle style) {
    set(field(kBoardStyle), storageName(style));
}

void AppSettings::setPieceStyle(PieceStyle style) {
    set(field(kPieceStyle), storageName(style));
}

void AppSettings::setNightBoard(bool enabled) {
    set(field(kNightBoard), flag(enabled));
}

void AppSettings::setLobbyTimeControl(const QString& timeControl) {
    set(field(kLobbyTimeControl), timeControl);
}

void AppSettings::setLobbyOpponent(const QString& opponent) {
    set(field(kLobbyOpponent), opponent);
}

void AppSettings::setLobbySeekMode(MatchSeekMode mode) {
    set(field(kLobbySeekMode), storageName(mode));
}

void AppSettings::setLobbyAutoSearch(bool enabled) {
    set(field(kLobbyAutoSearch), flag(enabled));
}

void AppSettings::setUsageDataEnabled(bool enabled) {
    set(field(kUsageDataEnabled), flag(enabled));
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
