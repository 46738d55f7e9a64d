/*
 * Turns the realtime protocol's payload records into JSON objects and reads server payloads back
 * from JSON without throwing. Writers build an object member by member and leave out optional
 * members that are absent or, for some, empty. Readers go through the helpers in the anonymous
 * namespace. String members accept a string, null or missing. Integer-or-null members accept only
 * JSON integers. Counters, clocks and sequence numbers go through WsJsonRead::asInt64, which also
 * accepts fractions and decimal text. Readers built on the typed helpers return nothing as soon as
 * one member has the wrong type, while the clock, ping and stats readers never fail and fall back
 * to 0.
 */
#include "services/wsproto/wsproto_models.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Gives a pointer to the member stored under key, or null when it is absent; the pointer is valid
// only while object is unchanged.
const WsJson* member(const WsJson& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Accepts surrounding whitespace, one optional sign and decimal digits only, so "1e3", "0x10" or
// "12.0" give nothing. The magnitude is parsed unsigned so that the negative end still works:
// "-9223372036854775808" has magnitude max + 1 and maps straight to the minimum.
std::optional<qint64> parseDecimal(std::string_view text) {
    constexpr std::string_view spaces = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return std::nullopt;
    // Trims both ends, so "  -42\n" becomes "-42"; a last non-space character must exist because a
    // first one does.
    text = text.substr(first, text.find_last_not_of(spaces) - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign such as "-" leaves text empty and is rejected here, so from_chars never sees an
    // empty range.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits that overflow unsigned long long produce an error here, so they give nothing instead
    // of wrapping.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    if (negative) {
        if (magnitude > max + 1) return std::nullopt;
        if (magnitude == max + 1) return std::numeric_limits<qint64>::min();
        // Here magnitude is at most max, so the cast is exact before it is negated.
        return -static_cast<qint64>(magnitude);
    }
    if (magnitude > max) return std::nullopt;
    return static_cast<qint64>(magnitude);
}

// A JSON integer as a 64-bit signed number; nothing for an unsigned value above its range.
std::optional<qint64> integerValue(const WsJson& value) {
    // The library stores non-negative integers as unsigned, so that case is checked first; for
    // example, 18446744073709551615 gives nothing.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<WsJson::number_unsigned_t>();
        if (unsignedValue >
            static_cast<WsJson::number_unsigned_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(unsignedValue);
    }
    // Signed storage already fits qint64. Callers pass only JSON integers here.
    return static_cast<qint64>(value.get<WsJson::number_integer_t>());
}

// Members described as strings: a string, null or missing; any other type fails the payload.
bool readOptionalString(const WsJson& object, const char* key, std::optional<QString>& out) {
    const WsJson* value = member(object, key);
    if (!value || value->is_null()) {
        out.reset();
        return true;
    }
    if (!value->is_string()) return false;
    // The string's bytes are decoded as UTF-8.
    out = WsJsonRead::toQString(value->get_ref<const std::string&>());
    return true;
}

// Applies the same typing rule, but an absent or null member leaves out unchanged, so the field
// keeps its default.
bool readString(const WsJson& object, const char* key, QString& out) {
    std::optional<QString> value;
    if (!readOptionalString(object, key, value)) return false;
    if (value) out = std::move(*value);
    return true;
}

// Members described as integer or null: a JSON integer, null or missing.
bool readIntegerOrNull(const WsJson& object, const char* key, std::optional<qint64>& out) {
    const WsJson* value = member(object, key);
    // Clearing out first means that a missing member or a failure never leaves an old value
    // behind.
    out.reset();
    if (!value || value->is_null()) return true;
    if (!value->is_number_integer()) return false;
    out = integerValue(*value);
    // An unsigned integer above the qint64 range leaves out empty and fails the payload, unlike
    // null, which succeeds.
    return out.has_value();
}

// How an element of "moves" is turned into text.
QString elementText(const WsJson& value) {
    if (value.is_string()) return WsJsonRead::toQString(value.get_ref<const std::string&>());
    // An integer in range becomes decimal text; an unsigned one above the range falls through to
    // its JSON dump.
    if (value.is_number_integer() && integerValue(value))
        return QString::number(*integerValue(value));
    // Any other element, such as 1.5, true or an object, is kept as its compact JSON text. Invalid
    // UTF-8 is replaced rather than thrown on, so the reader stays non-throwing.
    return WsJsonRead::toQString(value.dump(-1, ' ', false, WsJson::error_handler_t::replace));
}

// A game state member of "state" and "mvrej": absent or null is an empty state, anything but a
// well-typed object fails the payload.
bool readGameState(const WsJson& d, WsGameState& out) {
    const WsJson* value = member(d, "st");
    // Leaves out untouched, so the caller's default-constructed state stays.
    if (!value || value->is_null()) return true;
    auto state = WsGameState::fromJson(*value);
    if (!state) return false;
    out = std::move(*state);
    return true;
}

} // namespace

// Passing the size keeps embedded NUL bytes in the decoded text.
QString WsJsonRead::toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string WsJsonRead::toStd(const QString& text) {
    return text.toStdString();
}

std::optional<qint64> WsJsonRead::asInt64(const WsJson* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number_integer()) return integerValue(*value);
    if (value->is_number_float()) {
        // Truncation goes toward zero, so 3.9 gives 3 and -3.9 gives -3.
        const double truncated = std::trunc(value->get<double>());
        // 2^63 is exact as a double; everything in [-2^63, 2^63) fits.
        constexpr double limit = 9223372036854775808.0;
        // NaN and infinities fail isfinite. A value such as 9.3e18 is at or above the limit and
        // gives nothing, so the cast below only ever sees values that fit.
        if (!std::isfinite(truncated) || truncated < -limit || truncated >= limit)
            return std::nullopt;
        return static_cast<qint64>(truncated);
    }
    // Decimal text such as " 17 " is read as 17, while "17.5" gives nothing.
    if (value->is_string()) return parseDecimal(value->get_ref<const std::string&>());
    // The text of a boolean, an object or an array is never a decimal integer.
    return std::nullopt;
}

// Differs from asInt64 in that a JSON number with a fraction gives nothing: 12.0 is refused here,
// whereas asInt64 would give 12.
std::optional<qint64> WsJsonRead::messageNumber(const WsJson& value) {
    if (value.is_number_integer()) return integerValue(value);
    if (value.is_string()) return parseDecimal(value.get_ref<const std::string&>());
    // The text of a fraction ("12.0"), a boolean, null, an object or an array never parses.
    return std::nullopt;
}

// ---- Writers ----

WsJson WsEmptyPayload::toJson() const {
    return WsJson::object();
}

WsJson WsHelloPayload::toJson() const {
    WsJson json = WsJson::object();
    json["v"] = v;
    if (!tok.isEmpty()) json["tok"] = WsJsonRead::toStd(tok);
    return json;
}

WsJson WsMovePayload::toJson() const {
    WsJson json = WsJson::object();
    json["from"] = WsJsonRead::toStd(from);
    json["to"] = WsJsonRead::toStd(to);
    if (promo && !promo->isEmpty()) json["promo"] = WsJsonRead::toStd(*promo);
    return json;
}

WsJson WsMatchmakingPayload::toJson() const {
    WsJson json = WsJson::object();
    json["tc"] = WsJsonRead::toStd(tc);
    // rmin and rmax are written whenever present, including 0 and negatives; only blv is filtered
    // by its value.
    if (rmin) json["rmin"] = *rmin;
    if (rmax) json["rmax"] = *rmax;
    if (!opp.isEmpty()) json["opp"] = WsJsonRead::toStd(opp);
    if (blv && *blv > 0) json["blv"] = *blv;
    return json;
}

WsJson WsPongPayload::toJson() const {
    WsJson json = WsJson::object();
    json["seq"] = seq;
    return json;
}

WsJson WsResumePayload::toJson() const {
    WsJson json = WsJson::object();
    json["g"] = WsJsonRead::toStd(g);
    // An absent seq is left out entirely rather than sent as 0.
    if (seq) json["seq"] = *seq;
    return json;
}

WsJson WsQuickChatPayload::toJson() const {
    WsJson json = WsJson::object();
    json["g"] = WsJsonRead::toStd(g);
    json["c"] = WsJsonRead::toStd(c);
    return json;
}

// Writes the members that fromJson reads back. An empty moves list is left out, and fromJson reads
// a missing list as empty again, so a round trip compares equal.
WsJson WsGameState::toJson() const {
    WsJson json = WsJson::object();
    json["fen"] = WsJsonRead::toStd(fen);
    if (turn) json["turn"] = WsJsonRead::toStd(*turn);
    if (!moves.isEmpty()) {
        WsJson list = WsJson::array();
        for (const QString& move : moves)
            list.push_back(WsJsonRead::toStd(move));
        json["moves"] = std::move(list);
    }
    if (cw) json["cw"] = *cw;
    if (cb) json["cb"] = *cb;
    if (st) json["st"] = WsJsonRead::toStd(*st);
    return json;
}

WsJson WsQuickChatMsgPayload::toJson() const {
    WsJson json = WsJson::object();
    json["from"] = WsJsonRead::toStd(from);
    json["c"] = WsJsonRead::toStd(c);
    return json;
}

// ---- Readers ----

std::optional<WsGameState> WsGameState::fromJson(const WsJson& json) {
    // Non-objects give nothing. Within an object, fen, turn and st must each be a string, null or
    // missing.
    if (!json.is_object()) return std::nullopt;
    WsGameState state;
    if (!readString(json, "fen", state.fen) || !readOptionalString(json, "turn", state.turn) ||
        !readOptionalString(json, "st", state.st))
        return std::nullopt;
    // A missing or null "moves" gives an empty list and a non-array fails. Each element goes
    // through elementText, so no element can fail the state.
    if (const WsJson* moves = member(json, "moves"); moves && !moves->is_null()) {
        if (!moves->is_array()) return std::nullopt;
        state.moves.reserve(static_cast<qsizetype>(moves->size()));
        for (const WsJson& move : *moves)
            state.moves.append(elementText(move));
    }
    // cw and cb never fail the state: a value that asInt64 cannot read simply leaves that clock
    // absent.
    state.cw = WsJsonRead::asInt64(member(json, "cw"));
    state.cb = WsJsonRead::asInt64(member(json, "cb"));
    return state;
}

std::optional<WsWelcomePayload> WsWelcomePayload::fromJson(const WsJson& d) {
    std::optional<qint64> version;
    std::optional<QString> uid;
    WsWelcomePayload payload;
    // v and uid are type-checked into locals that are then dropped. A wrong type fails the
    // payload, but their values are not kept.
    if (!readIntegerOrNull(d, "v", version) || !readOptionalString(d, "uid", uid) ||
        !readOptionalString(d, "g", payload.g) || !readOptionalString(d, "side", payload.side))
        return std::nullopt;
    return payload;
}

std::optional<WsStatePayload> WsStatePayload::fromJson(const WsJson& d) {
    WsStatePayload payload;
    // seq is read leniently through asInt64, so only a badly typed "st" can fail this payload.
    payload.seq = WsJsonRead::asInt64(member(d, "seq"));
    if (!readGameState(d, payload.st)) return std::nullopt;
    return payload;
}

std::optional<WsMoveOkPayload> WsMoveOkPayload::fromJson(const WsJson& d) {
    WsMoveOkPayload payload;
    // Only an object under "st" is read. A missing, null or non-object "st" leaves st absent
    // instead of failing, unlike readGameState.
    if (const WsJson* st = member(d, "st"); st && st->is_object()) {
        payload.st = WsGameState::fromJson(*st);
        if (!payload.st) return std::nullopt;
    }
    return payload;
}

std::optional<WsMoveRejectPayload> WsMoveRejectPayload::fromJson(const WsJson& d) {
    WsMoveRejectPayload payload;
    if (!readString(d, "c", payload.c) || !readGameState(d, payload.st)) return std::nullopt;
    return payload;
}

std::optional<WsOpponentPayload> WsOpponentPayload::fromJson(const WsJson& d) {
    WsOpponentPayload payload;
    // rtg must be a JSON integer or null, so a fractional rating fails the payload, unlike the
    // clock values.
    if (!readString(d, "uid", payload.uid) || !readIntegerOrNull(d, "rtg", payload.rtg) ||
        !readString(d, "name", payload.name))
        return std::nullopt;
    return payload;
}

std::optional<WsClockPayload> WsClockPayload::fromJson(const WsJson& d) {
    // Missing or unreadable clocks become 0, so this reader never returns nothing.
    return WsClockPayload{WsJsonRead::asInt64(member(d, "cw")).value_or(0),
                          WsJsonRead::asInt64(member(d, "cb")).value_or(0)};
}

std::optional<WsEndPayload> WsEndPayload::fromJson(const WsJson& d) {
    WsEndPayload payload;
    if (!readString(d, "res", payload.res) || !readOptionalString(d, "rsn", payload.rsn))
        return std::nullopt;
    return payload;
}

std::optional<WsMatchmakingFoundPayload> WsMatchmakingFoundPayload::fromJson(const WsJson& d) {
    WsMatchmakingFoundPayload payload;
    // When "side" is missing or null, side keeps its default "w".
    if (!readString(d, "g", payload.g) || !readString(d, "uid", payload.uid) ||
        !readString(d, "side", payload.side))
        return std::nullopt;
    return payload;
}

std::optional<WsErrorPayload> WsErrorPayload::fromJson(const WsJson& d) {
    WsErrorPayload payload;
    if (!readString(d, "c", payload.c)) return std::nullopt;
    return payload;
}

std::optional<WsPingPayload> WsPingPayload::fromJson(const WsJson& d) {
    // A missing or unreadable seq becomes 0.
    return WsPingPayload{WsJsonRead::asInt64(member(d, "seq")).value_or(0)};
}

std::optional<WsNoticePayload> WsNoticePayload::fromJson(const WsJson& d) {
    WsNoticePayload payload;
    if (!readString(d, "c", payload.c)) return std::nullopt;
    return payload;
}

std::optional<WsStatsPayload> WsStatsPayload::fromJson(const WsJson& d) {
    // Each counter is read through asInt64 and falls back to 0, so the stats never fail; the
    // values fill onl, q, ag and tg in declaration order.
    const auto count = [&d](const char* key) {
        return WsJsonRead::asInt64(member(d, key)).value_or(0);
    };
    return WsStatsPayload{count("onl"), count("q"), count("ag"), count("tg")};
}

std::optional<WsQuickChatMsgPayload> WsQuickChatMsgPayload::fromJson(const WsJson& d) {
    WsQuickChatMsgPayload payload;
    if (!readString(d, "from", payload.from) || !readString(d, "c", payload.c)) return std::nullopt;
    return payload;
}

std::optional<WsVersionPayload> WsVersionPayload::fromJson(const WsJson& d) {
    WsVersionPayload payload;
    if (!readString(d, "plat", payload.plat)) return std::nullopt;
    return payload;
}
