/*
 * Steps each connection through three phases. Between requests it skips blank lines. Inside a head
 * it buffers bytes up to one past the head limit and looks for the closing blank line. Inside a
 * body it only counts down the declared length. When a head ends, endHead reads its
 * Content-Length, Transfer-Encoding and Upgrade fields, settles on a refusal or a body length, and
 * clears the buffer, so only the current head is ever held and body bytes are never copied.
 */
#include "request_stream_guard.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace {

// The end of the head's blank line in `head` (searched from `from`), or -1. Lines may end in
// CR LF or, as lenient parsers accept, in LF alone.
qsizetype headEnd(const QByteArray& head, qsizetype from) {
    // Starts at index 1 or later because each test looks back at i-1. Example: in "GET /
    // HTTP/1.1\r\n\r\n" the '\n' at index 17 has '\r' at 16 and '\n' at 15, so the result is 18,
    // the head's full length.
    for (qsizetype i = std::max<qsizetype>(from, 1); i < head.size(); ++i) {
        if (head[i] != '\n') continue;
        if (head[i - 1] == '\n') return i + 1;
        if (head[i - 1] == '\r' && i >= 2 && head[i - 2] == '\n') return i + 1;
    }
    return -1;
}

bool wholeNumber(const QByteArray& text, qint64& value) {
    // Accepts only 1 to 18 decimal digits, with no sign or spaces (leading zeros pass). Eighteen
    // digits stay below the qint64 maximum, so toLongLong cannot overflow.
    if (text.isEmpty() || text.size() > 18) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    value = text.toLongLong();
    return true;
}

} // namespace

int RequestStreamGuard::status(Refusal refusal) {
    switch (refusal) {
    case Refusal::headTooLarge:
        return 431;
    case Refusal::bodyTooLarge:
        return 413;
    case Refusal::lengthRequired:
        return 411;
    case Refusal::badRequest:
        return 400;
    case Refusal::none:
        break;
    }
    // Refusal::none maps to 0, meaning no status.
    return 0;
}

RequestStreamGuard::Refusal RequestStreamGuard::feed(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        if (m_phase == Phase::inBody) {
            // Body bytes are only counted, never kept.
            const qint64 taken = std::min<qint64>(m_bodyLeft, bytes.size());
            m_bodyLeft -= taken;
            bytes = bytes.sliced(taken);
            if (m_bodyLeft == 0) m_phase = Phase::betweenRequests;
            continue;
        }
        if (m_phase == Phase::betweenRequests) {
            // Empty lines before a request line are allowed.
            if (bytes.front() == '\r' || bytes.front() == '\n') {
                bytes = bytes.sliced(1);
                continue;
            }
            m_phase = Phase::inHead;
            m_head.clear();
        }
        // Starts two bytes before the previous end so that a blank line split across pieces is
        // still found; for example, "\n\r" at the end of one piece and "\n" at the start of the
        // next.
        const qsizetype searchFrom = std::max<qsizetype>(0, m_head.size() - 2);
        // Room for at most one byte past the limit, which is enough to prove the head too large.
        // Example: with a limit of 16384 and 16380 bytes already buffered, room is 5.
        const qsizetype room = m_limits.maxHeadBytes + 1 - m_head.size();
        const qsizetype take = std::min<qsizetype>(room, bytes.size());
        m_head.append(bytes.first(take));
        const qsizetype end = headEnd(m_head, searchFrom);
        if (end < 0) {
            if (m_head.size() > m_limits.maxHeadBytes) return Refusal::headTooLarge;
            bytes = bytes.sliced(take);
            continue;
        }
        // Whatever followed the head in this piece is the body (or the next request).
        bytes = bytes.sliced(take - (m_head.size() - end));
        // The end can fall at maxHeadBytes + 1, just past the limit, so a head that is found can
        // still be refused.
        if (end > m_limits.maxHeadBytes) return Refusal::headTooLarge;
        if (const Refusal refusal = endHead(end); refusal != Refusal::none) return refusal;
    }
    return Refusal::none;
}

RequestStreamGuard::Refusal RequestStreamGuard::endHead(qsizetype headBytes) {
    std::optional<qint64> length;
    bool chunked = false;
    bool upgrade = false;
    const QList<QByteArray> lines = m_head.first(headBytes).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            qint64 declared = 0;
            // A repeated Content-Length with the same value is accepted; two different values are
            // refused with 400.
            if (!wholeNumber(value, declared) || (length && *length != declared))
                return Refusal::badRequest;
            length = declared;
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding, whatever its value, counts as chunked, and it is refused even
            // when a Content-Length is also present.
            chunked = true;
        } else if (name == "upgrade" && value.toLower() == "websocket") {
            upgrade = true;
        }
    }
    // Only the first head decides firstAsksUpgrade; headsSeen also counts heads that are refused
    // below.
    if (m_headsSeen == 0) m_firstUpgrade = upgrade;
    ++m_headsSeen;
    m_head.clear();
    if (chunked) return Refusal::lengthRequired;
    // A head with no Content-Length declares an empty body and goes straight back to
    // betweenRequests.
    if (length.value_or(0) > m_limits.maxBodyBytes) return Refusal::bodyTooLarge;
    m_bodyLeft = length.value_or(0);
    m_phase = m_bodyLeft > 0 ? Phase::inBody : Phase::betweenRequests;
    return Refusal::none;
}
