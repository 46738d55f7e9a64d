#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <list>

// A TCP relay on loopback between the players and the service, so that the test can cut the
// players' connections (both ends hear them close) or stall them (bytes wait, then flow on) as a
// bad network does. Each accepted connection is relayed to the service's port; while the service
// is down the connection is closed at once, as a refused connection would be.
class LoopbackProxy : public QObject {
    Q_OBJECT
public:
    explicit LoopbackProxy(quint16 targetPort, QObject* parent = nullptr);
    ~LoopbackProxy() override;

    // Listens on a free loopback port; yields it, or 0 on failure.
    quint16 listen();
    quint16 port() const { return m_server.serverPort(); }

    // Closes every relayed connection at once.
    void cutAll();
    // Holds every byte in both directions until resume(); new connections wait as well.
    void stall();
    void resume();
    bool stalled() const { return m_stalled; }
    int openConnections() const { return static_cast<int>(m_links.size()); }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> service;
    };
    void onNewConnection();
    void relay(Link& link);
    void close(Link* link, bool abrupt);

    quint16 m_targetPort;
    QTcpServer m_server;
    std::list<Link> m_links;
    bool m_stalled = false;
};
