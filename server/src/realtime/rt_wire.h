#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The envelope format of the realtime endpoint, as the service reads and writes it: one JSON
// object per text frame with the members "t", "i", "g" and "d".
namespace RtWire {

using Json = nlohmann::ordered_json;

// A frame longer than this (in UTF-16 code units of its text) is dropped unread; the service
// writes nothing longer either.
inline constexpr qsizetype frameLimit = 16384;
// Objects and arrays nested deeper than this make a frame unreadable.
inline constexpr int maxNestingDepth = 32;
inline constexpr int protocolVersion = 1;

struct ClientEnvelope {
    std::string type;
    std::optional<qint64> number;
    std::optional<std::string> game;
    Json data = Json::object(); // an empty object when the frame has none
};

// The envelope of a client frame, or nothing for an oversized, unparsable or too deeply nested
// text, a value that is not an object, or a missing or empty "t".
std::optional<ClientEnvelope> decode(const QString& text);

// {"t": type, "g": game, "d": data} as compact JSON; "g" is left out when empty. Nothing when the
// text would be longer than the frame limit.
std::optional<QString> encode(std::string_view type, const Json& data, std::string_view game = {});

// True for the message types a client may send.
bool isClientType(std::string_view type);

// The member `name` of a frame's data when it is a string.
std::optional<std::string> stringMember(const Json& data, const char* name);
// The member `name` of a frame's data: absent, or an integer; `ok` turns false for a member of
// another type.
std::optional<qint64> intMember(const Json& data, const char* name, bool& ok);

} // namespace RtWire
