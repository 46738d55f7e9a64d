/*
 * Incoming text is length-checked in UTF-16 units, parsed with a depth bound and split into the
 * envelope fields. The data object is then read into the payload record that its type names.
 * Outgoing envelopes are built as JSON objects and measured with utf16Length against the same
 * frame limit. Every failure, including a thrown exception, becomes an empty result.
 */
#include "services/wsproto/wsproto_codec.h"

#include "core/bounded_json.h"
#include "services/wsproto/wsproto_constants.h"

namespace {

// Copying and writing a document are recursive, so its depth is bounded while parsing; text that
// is not JSON is no envelope either.
std::optional<WsJson> parseBounded(const QByteArray& utf8) {
    try {
        return boundedjson::parse(utf8, WsProto::maxNestingDepth);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Payload::fromJson reports wrong members with an empty result; a record it returns is wrapped in
// the variant.
template <typename Payload> std::optional<WsServerPayload> read(const WsJson& data) {
    auto payload = Payload::fromJson(data);
    if (!payload) return std::nullopt;
    return WsServerPayload{std::move(*payload)};
}

} // namespace

qsizetype WsProtoCodec::utf16Length(std::string_view utf8) {
    qsizetype units = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        // For example, a four-byte sequence counts 2: its lead byte is at least 0xF0, and its
        // three continuation bytes (10xxxxxx) count nothing. A two-byte sequence counts 1, and
        // ASCII counts 1 per byte.
        if ((value & 0xC0) != 0x80) ++units; // every sequence starts one code unit
        if (value >= 0xF0) ++units;          // four-byte sequences need a surrogate pair
    }
    return units;
}

std::optional<QString> WsProtoCodec::encode(const QString& type, std::optional<qint64> number,
                                            const std::optional<WsJson>& data,
                                            const std::optional<QString>& game) {
    if (data && !data->is_object()) return std::nullopt;
    try {
        WsJson envelope = WsJson::object();
        envelope["t"] = WsJsonRead::toStd(type);
        if (number) envelope["i"] = *number;
        if (game && !game->isEmpty()) envelope["g"] = WsJsonRead::toStd(*game);
        if (data) envelope["d"] = *data;
        // dump() can throw on a string that is not valid UTF-8; the catch below turns that into
        // nothing.
        const std::string text = envelope.dump();
        // The limit counts UTF-16 code units, the unit in which the receiving side measures
        // frames, so the UTF-8 byte count is not used. A text of exactly frameLimit units passes.
        if (utf16Length(text) > WsProto::frameLimit) return std::nullopt;
        return WsJsonRead::toQString(text);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> WsProtoCodec::encodeEnvelope(const WsEnvelope& envelope) {
    return encode(envelope.type, envelope.number, envelope.data, envelope.game);
}

std::optional<WsEnvelope> WsProtoCodec::decodeEnvelope(QStringView text) {
    // QStringView size is in UTF-16 units and is checked before any conversion or parsing, so an
    // oversized frame is never parsed.
    if (text.size() > WsProto::frameLimit) return std::nullopt;
    try {
        auto parsed = parseBounded(text.toUtf8());
        if (!parsed || !parsed->is_object()) return std::nullopt;
        WsJson& object = *parsed;

        const auto type = object.find("t");
        if (type == object.end() || !type->is_string()) return std::nullopt;
        const auto& typeText = type->get_ref<const std::string&>();
        if (typeText.empty()) return std::nullopt;

        WsEnvelope envelope;
        envelope.type = WsJsonRead::toQString(typeText);
        if (const auto number = object.find("i"); number != object.end())
            envelope.number = WsJsonRead::messageNumber(*number);
        // A g that is not a string, or a d that is not an object, is ignored instead of rejecting
        // the frame. A server message whose d was ignored then decodes as having no payload.
        if (const auto game = object.find("g"); game != object.end() && game->is_string())
            envelope.game = WsJsonRead::toQString(game->get_ref<const std::string&>());
        if (const auto data = object.find("d"); data != object.end() && data->is_object())
            envelope.data = std::move(*data);
        return envelope;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<WsServerPayload> WsProtoCodec::decodeServerPayload(const WsEnvelope& envelope) {
    const QString& type = envelope.type;
    if (!WsProto::isServerType(type)) return std::nullopt;
    if (!envelope.data) {
        // A ping must carry its sequence, so without data it decodes to nothing instead of to an
        // empty payload.
        if (type == u"ping") return std::nullopt;
        return WsServerPayload{WsEmptyPayload{}};
    }
    const WsJson& d = *envelope.data;
    try {
        // These branches cover all fourteen server types, so the final return is reached only when
        // a fromJson call throws.
        if (type == u"welcome") return read<WsWelcomePayload>(d);
        if (type == u"state") return read<WsStatePayload>(d);
        if (type == u"mvok") return read<WsMoveOkPayload>(d);
        if (type == u"mvrej") return read<WsMoveRejectPayload>(d);
        if (type == u"opp") return read<WsOpponentPayload>(d);
        if (type == u"clk") return read<WsClockPayload>(d);
        if (type == u"end") return read<WsEndPayload>(d);
        if (type == u"mmf") return read<WsMatchmakingFoundPayload>(d);
        if (type == u"err") return read<WsErrorPayload>(d);
        if (type == u"ping") return read<WsPingPayload>(d);
        if (type == u"notice") return read<WsNoticePayload>(d);
        if (type == u"stats") return read<WsStatsPayload>(d);
        if (type == u"qcm") return read<WsQuickChatMsgPayload>(d);
        if (type == u"ver") return read<WsVersionPayload>(d);
    } catch (...) {
    }
    return std::nullopt;
}
