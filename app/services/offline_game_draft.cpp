/*
 * Reads and writes offline game drafts as JSON with strict checks, throwing
 * OfflineGameDraftFormatError for any key that is missing or has the wrong shape. Equality and
 * hashing cover the same six fields. Client game ids are random UUID-shaped strings. Timestamps
 * are written as UTC ISO 8601 text with up to microsecond precision. The timestamp parser accepts
 * more forms than the writer produces, including offsets and local time, so drafts written here
 * always read back.
 */
#include "services/offline_game_draft.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

namespace services {

namespace {

using Json = nlohmann::ordered_json;
using std::chrono::microseconds;

// Unlike JsonRecordFields::present, a null value is returned rather than skipped, so a required
// key set to null fails its type check.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString requiredString(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        throw OfflineGameDraftFormatError(std::string("draft key ") + key + " is not a string");
    return QString::fromStdString(value->get<std::string>());
}

OfflineTimestamp requiredTimestamp(const Json& object, const char* key) {
    auto parsed = parseOfflineTimestamp(requiredString(object, key));
    if (!parsed)
        throw OfflineGameDraftFormatError(std::string("draft key ") + key +
                                          " is not an ISO 8601 date-time");
    return *parsed;
}

int truncatedInt(const Json& value, const char* key) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number <= std::uint64_t(std::numeric_limits<int>::max())) return int(number);
        } else {
            auto number = value.get<std::int64_t>();
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max())
                return int(number);
        }
    } else if (value.is_number_float()) {
        double number = std::trunc(value.get<double>());
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return int(number);
    }
    throw OfflineGameDraftFormatError(std::string("draft key ") + key +
                                      " is not a number in range");
}

} // namespace

// end_reason is left out when there is none. The timestamps go through offlineTimestampText, so
// fromJson can read them back.
Json OfflineGameDraft::toJson() const {
    Json object = Json::object();
    object["client_game_id"] = clientGameId.toStdString();
    object["bot_level"] = botLevel;
    Json list = Json::array();
    for (const QString& move : moves)
        list.push_back(move.toStdString());
    object["moves"] = std::move(list);
    object["started_at"] = offlineTimestampText(startedAt).toStdString();
    object["ended_at"] = offlineTimestampText(endedAt).toStdString();
    if (endReason) object["end_reason"] = endReason->toStdString();
    return object;
}

// Keys the draft does not know are ignored. All the others are required except end_reason, which
// may be absent or null; both give nullopt.
OfflineGameDraft OfflineGameDraft::fromJson(const Json& object) {
    if (!object.is_object()) throw OfflineGameDraftFormatError("draft is not an object");
    OfflineGameDraft draft;
    draft.clientGameId = requiredString(object, "client_game_id");
    const Json* level = member(object, "bot_level");
    if (!level) throw OfflineGameDraftFormatError("draft has no bot_level");
    draft.botLevel = truncatedInt(*level, "bot_level");
    const Json* moves = member(object, "moves");
    if (!moves || !moves->is_array())
        throw OfflineGameDraftFormatError("draft key moves is not an array");
    for (const Json& move : *moves) {
        if (!move.is_string())
            throw OfflineGameDraftFormatError("draft key moves holds a value that is not text");
        draft.moves.append(QString::fromStdString(move.get<std::string>()));
    }
    draft.startedAt = requiredTimestamp(object, "started_at");
    draft.endedAt = requiredTimestamp(object, "ended_at");
    if (const Json* reason = member(object, "end_reason"); reason && !reason->is_null()) {
        if (!reason->is_string())
            throw OfflineGameDraftFormatError("draft key end_reason is not a string");
        draft.endReason = QString::fromStdString(reason->get<std::string>());
    }
    return draft;
}

// Timestamps are compared exactly, down to the microsecond.
bool OfflineGameDraft::operator==(const OfflineGameDraft& other) const {
    return clientGameId == other.clientGameId && botLevel == other.botLevel &&
           moves == other.moves && startedAt == other.startedAt && endedAt == other.endedAt &&
           endReason == other.endReason;
}

// It combines the same fields as operator==, so equal drafts hash equal. has_value is mixed in so
// that a missing reason and an empty reason hash differently.
size_t qHash(const OfflineGameDraft& draft, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, draft.clientGameId);
    seed = combine(seed, draft.botLevel);
    seed = combine(seed, draft.moves);
    seed = combine(seed, qint64(draft.startedAt.time_since_epoch().count()));
    seed = combine(seed, qint64(draft.endedAt.time_since_epoch().count()));
    seed = combine(seed, draft.endReason.has_value());
    return combine(seed, draft.endReason.value_or(QString()));
}

QString newOfflineClientGameId() {
    std::array<quint32, 4> words;
    // 128 random bits from the system generator. Each 32-bit word is split into four bytes, lowest
    // byte first.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // These two lines set the version-4 and variant bits of a random UUID. The hex text is then
    // grouped 8-4-4-4-12.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    QString hex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) +
           u'-' + hex.mid(20, 12);
}

QString offlineTimestampText(OfflineTimestamp time) {
    // floor, not truncation, keeps the fraction between 0 and 999999 for times before the epoch as
    // well.
    auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    auto fraction = (time - seconds).count(); // 0 .. 999999
    QString text = QDateTime::fromSecsSinceEpoch(seconds.time_since_epoch().count(), Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Milliseconds are always written as three digits, and microseconds are added only when they
    // are non-zero: 1.5 s writes ":01.500Z", and 1.000250 s writes ":01.000250Z".
    text += u'.' + QStringLiteral("%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'));
    if (fraction % 1000 != 0)
        text += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QLatin1Char('0'));
    return text + u'Z';
}

// Accepts a "T", "t" or space between date and time, optional seconds, a fraction after "." or
// ",", and a zone of Z, ±hh, ±hhmm or ±hh:mm. Without a zone the text is read as local time.
std::optional<OfflineTimestamp> parseOfflineTimestamp(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
                       R"(([Zz]|[+-]\d{2}(?::?\d{2})?)?$)"));
    auto match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
               match.hasCaptured(6) ? match.captured(6).toInt() : 0);
    // Impossible dates and times, such as month 13 or second 60, are rejected.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    qint64 micros = 0;
    if (match.hasCaptured(7)) {
        // Fraction digits past six are dropped and shorter fractions are padded with zeros: ".5"
        // gives 500000 µs and ".1234567" gives 123456 µs.
        QString digits = match.captured(7).left(6);
        while (digits.size() < 6)
            digits += u'0';
        micros = digits.toLongLong();
    }
    const QString zone = match.captured(8);
    qint64 seconds = 0;
    if (zone.isEmpty()) {
        QDateTime local(date, time, Qt::LocalTime);
        // A local time the clock skips, as at a daylight-saving change, is not valid and is
        // rejected.
        if (!local.isValid()) return std::nullopt;
        seconds = local.toSecsSinceEpoch();
    } else {
        seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
            const int sign = zone.startsWith(u'-') ? -1 : 1;
            const QString digits = QString(zone.mid(1)).remove(u':');
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
            if (hours > 23 || minutes > 59) return std::nullopt;
            // An offset names local time ahead of UTC, so it is subtracted: 12:00+02:00 becomes
            // 10:00 UTC.
            seconds -= sign * (hours * 3600 + minutes * 60);
        }
    }
    return OfflineTimestamp(std::chrono::seconds(seconds) + microseconds(micros));
}

} // namespace services
