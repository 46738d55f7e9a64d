#pragma once

#include <QTcpServer>
#include <QWebSocketServer>

// The service's listening socket: a connection whose first request asks to become a WebSocket
// goes to webSockets(), every other one to the HTTP server bound to this one. Qt's HTTP server
// of this version answers such requests itself, so the split happens before it reads them.
class UpgradeSplittingServer : public QTcpServer {
    Q_OBJECT
public:
    explicit UpgradeSplittingServer(QObject* parent = nullptr);

    QWebSocketServer& webSockets() { return m_webSockets; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void route(QTcpSocket* socket);

    QWebSocketServer m_webSockets;
};
