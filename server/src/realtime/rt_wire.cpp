/*
 * Turns the realtime endpoint's text frames into envelopes and envelopes back into text, checking
 * the size limits both ways. decode refuses oversized or too deeply nested text before parsing,
 * then reads "t", "i", "g" and "d" leniently: only a bad "t" refuses the frame, and other members
 * of the wrong type are just left out. encode builds the outgoing frame and refuses one that grows
 * past the limit. The member readers let handlers tell an absent member from one of the wrong
 * type.
 */
#include "realtime/rt_wire.h"

#include <array>

namespace RtWire {
namespace {

// Depth of the deepest object or array, counted without parsing; strings are skipped so that
// brackets inside them do not count. Stops early once the limit is passed.
bool nestingWithinLimit(const QByteArray& utf8) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            // A backslash makes the next character literal, so an escaped quote inside a string
            // does not end it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            // Refuses as soon as one more opening bracket passes the limit, so the parser never
            // sees a frame nested deeper than maxNestingDepth.
            if (++depth > maxNestingDepth) return false;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

// "i" may come as an integer or as a decimal string: 42 and "42" both give 42; a fraction, a
// non-numeric string or any other type gives nothing.
std::optional<qint64> readNumber(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

} // namespace

std::optional<ClientEnvelope> decode(const QString& text) {
    // Checked on the UTF-16 length before any conversion, so an oversized frame costs no parsing.
    if (text.size() > frameLimit) return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    if (!nestingWithinLimit(utf8)) return std::nullopt;
    // Parsing without exceptions: malformed JSON comes back as a discarded value instead of
    // throwing.
    const Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    const auto t = value.find("t");
    if (t == value.end() || !t->is_string() || t->get_ref<const std::string&>().empty())
        return std::nullopt;

    ClientEnvelope envelope;
    envelope.type = t->get<std::string>();
    // An unreadable "i" leaves the number empty instead of refusing the whole frame.
    if (const auto i = value.find("i"); i != value.end()) envelope.number = readNumber(*i);
    if (const auto g = value.find("g"); g != value.end() && g->is_string())
        envelope.game = g->get<std::string>();
    // A "d" that is not an object is ignored, and data keeps its empty object.
    if (const auto d = value.find("d"); d != value.end() && d->is_object()) envelope.data = *d;
    return envelope;
}

std::optional<QString> encode(std::string_view type, const Json& data, std::string_view game) {
    Json envelope = Json::object();
    envelope["t"] = type;
    if (!game.empty()) envelope["g"] = game;
    envelope["d"] = data;
    // Invalid UTF-8 in the data is replaced while dumping instead of making dump throw.
    const std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
    QString frame = QString::fromStdString(text);
    // The limit is checked on the finished text, since only serialisation tells how long the frame
    // is.
    if (frame.size() > frameLimit) return std::nullopt;
    return frame;
}

bool isClientType(std::string_view type) {
    static constexpr std::array<std::string_view, 14> types = {"hello", "mv",   "rs",  "dro", "dra",
                                                               "drd",   "abt",  "sub", "uns", "mm",
                                                               "mmx",   "pong", "res", "qc"};
    for (const auto known : types)
        if (known == type) return true;
    return false;
}

std::optional<std::string> stringMember(const Json& data, const char* name) {
    const auto it = data.find(name);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Absent and null read the same and leave `ok` untouched; a string or a fraction such as 1.5 turns
// `ok` false.
std::optional<qint64> intMember(const Json& data, const char* name, bool& ok) {
    const auto it = data.find(name);
    if (it == data.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) {
        ok = false;
        return std::nullopt;
    }
    return it->get<qint64>();
}

} // namespace RtWire
