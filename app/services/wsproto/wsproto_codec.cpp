#include "services/wsproto/wsproto_codec.h"

#include "services/wsproto/wsproto_constants.h"

namespace {

// Builds the document like the library's own DOM parser, but gives up as soon as the nesting
// goes deeper than the protocol allows. Copying and writing a document are recursive, so the
// depth has to be bounded while parsing rather than checked afterwards.
class DepthLimitedDomParser {
public:
    explicit DepthLimitedDomParser(WsJson& result) : m_dom(result, false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool value) { return m_dom.boolean(value); }
    bool number_integer(WsJson::number_integer_t value) { return m_dom.number_integer(value); }
    bool number_unsigned(WsJson::number_unsigned_t value) { return m_dom.number_unsigned(value); }
    bool number_float(WsJson::number_float_t value, const WsJson::string_t& text) {
        return m_dom.number_float(value, text);
    }
    bool string(WsJson::string_t& value) { return m_dom.string(value); }
    bool binary(WsJson::binary_t& value) { return m_dom.binary(value); }
    bool key(WsJson::string_t& value) { return m_dom.key(value); }
    bool start_object(std::size_t size) { return enter() && m_dom.start_object(size); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t size) { return enter() && m_dom.start_array(size); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        return m_dom.parse_error(position, token, error);
    }

private:
    bool enter() { return ++m_depth <= WsProto::maxNestingDepth; }

    nlohmann::detail::json_sax_dom_parser<WsJson> m_dom;
    int m_depth = 0;
};

std::optional<WsJson> parseBounded(const QByteArray& utf8) {
    WsJson result;
    DepthLimitedDomParser parser(result);
    const bool complete =
        WsJson::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &parser);
    if (!complete) return std::nullopt;
    return result;
}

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
        const std::string text = envelope.dump();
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
        if (type == u"ping") return std::nullopt;
        return WsServerPayload{WsEmptyPayload{}};
    }
    const WsJson& d = *envelope.data;
    try {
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
