#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Follows the requests of one HTTP/1.1 connection as their bytes arrive, keeping only the head
// being read: where each head ends, the body it declares, and whether a head or a declared body
// is more than the service takes. It sees a request before the HTTP server reads it, so an
// oversized one is refused before its body is read at all.
class RequestStreamGuard {
public:
    struct Limits {
        qsizetype maxHeadBytes = 16 * 1024;
        qint64 maxBodyBytes = 64 * 1024;
    };

    // Why a request is refused; the HTTP status of each is given.
    enum class Refusal {
        none,
        headTooLarge,   // 431
        bodyTooLarge,   // 413
        lengthRequired, // 411: a body in chunks, whose size is not known before reading it
        badRequest,     // 400: a Content-Length that is not one whole number
    };

    enum class Phase { betweenRequests, inHead, inBody };

    explicit RequestStreamGuard(Limits limits) : m_limits(limits) {}

    // Takes the next bytes of the connection. Yields the refusal of the first request they show
    // to be out of bounds; the guard is not to be fed after a refusal.
    Refusal feed(QByteArrayView bytes);

    Phase phase() const { return m_phase; }
    int headsSeen() const { return m_headsSeen; }
    // Whether the first request asked to become a WebSocket.
    bool firstAsksUpgrade() const { return m_firstUpgrade; }

    static int status(Refusal refusal);

private:
    Refusal endHead(qsizetype headBytes);

    Limits m_limits;
    Phase m_phase = Phase::betweenRequests;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    int m_headsSeen = 0;
    bool m_firstUpgrade = false;
};
