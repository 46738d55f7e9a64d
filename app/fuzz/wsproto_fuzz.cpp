// Feeds arbitrary frames to the decoding path of incoming realtime messages. Whatever arrives must
// be dropped or decoded without a crash, an escaping exception or unbounded recursion, and an
// envelope that decodes must survive being written and read again.
#include "services/wsproto/wsproto_codec.h"
#include "services/wsproto/wsproto_constants.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void decode(const QString& text) {
    const auto envelope = WsProtoCodec::decodeEnvelope(text);
    if (!envelope) return;
    check(!envelope->type.isEmpty());
    check(!envelope->data || envelope->data->is_object());
    const auto payload = WsProtoCodec::decodeServerPayload(*envelope);
    if (payload) check(WsProto::isServerType(envelope->type));

    const auto written = WsProtoCodec::encodeEnvelope(*envelope);
    if (!written) return;
    check(written->size() <= WsProto::frameLimit);
    const auto reread = WsProtoCodec::decodeEnvelope(*written);
    check(reread.has_value());
    check(reread->type == envelope->type && reread->number == envelope->number &&
          reread->data == envelope->data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the rest becomes text: as UTF-8 (what a WebSocket text frame
    // carries) or as raw UTF-16, which also reaches lone surrogates.
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    if (data[0] & 1)
        decode(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2));
    else
        decode(QString::fromUtf8(bytes, length));
    return 0;
}
