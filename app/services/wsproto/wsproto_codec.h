#pragma once

#include "services/wsproto/wsproto_models.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

// Turns envelopes into frame text and back, and server payloads into their records. Pure and
// never throwing: whatever cannot be encoded or decoded yields nothing.
namespace WsProtoCodec {

// The envelope {"t": type, "i": number, "g": game, "d": data} as compact JSON text. Nothing when
// `data` is not an object, when the text cannot be written or when it is longer than the frame
// limit. An empty game is left out.
std::optional<QString> encode(const QString& type, std::optional<qint64> number,
                              const std::optional<WsJson>& data = std::nullopt,
                              const std::optional<QString>& game = std::nullopt);
std::optional<QString> encodeEnvelope(const WsEnvelope& envelope);

// The envelope of an incoming frame, or nothing for a text above the frame limit, text that is
// not JSON (or nested deeper than WsProto::maxNestingDepth), a value that is not an object, or a
// missing or empty type.
std::optional<WsEnvelope> decodeEnvelope(QStringView text);

// The payload record of a server message. Nothing for a type outside the server set, for a
// "ping" without payload and for a payload with wrongly typed members; WsEmptyPayload for any
// other server message without payload.
std::optional<WsServerPayload> decodeServerPayload(const WsEnvelope& envelope);

// Length in UTF-16 code units of valid UTF-8 text.
qsizetype utf16Length(std::string_view utf8);

} // namespace WsProtoCodec
