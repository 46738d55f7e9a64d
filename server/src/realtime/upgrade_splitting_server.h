#pragma once

#include "http/request_stream_guard.h"

#include <QTcpServer>
#include <QWebSocketServer>

class QTcpSocket;

// The service's listening socket: a connection whose first request asks to become a WebSocket
// goes to webSockets(), every other one to the HTTP server bound to this one. Qt's HTTP server
// of this version answers such requests itself, so the split happens before it reads them.
//
// It also bounds what the HTTP server is given to read, which that server does not: every
// request on a connection passes a RequestStreamGuard before the server reads it, so a head over
// the limit is answered 431, a declared body over the limit 413 before a byte of it is read, a
// body in chunks 411, and a head not complete `headTimeoutMs` after it began (or after the
// connection opened) 408; the connection is closed after each of these.
class UpgradeSplittingServer : public QTcpServer {
    Q_OBJECT
public:
    explicit UpgradeSplittingServer(RequestStreamGuard::Limits limits, qint64 headTimeoutMs,
                                    QObject* parent = nullptr);

    QWebSocketServer& webSockets() { return m_webSockets; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    RequestStreamGuard::Limits m_limits;
    qint64 m_headTimeoutMs;
    QWebSocketServer m_webSockets;
};
