/*
 * Accepts client connections on a loopback port and pairs each with a new socket to the target
 * port, kept as a Link in a std::list so that the pointers captured by the lambdas stay valid
 * while other links are added or erased. relay() copies whatever is readable in both directions,
 * but only when the proxy is not stalled and the service side is connected. close() removes one
 * link and tears down its sockets; cutAll() and the destructor use it abruptly.
 */
#include "loopback_proxy.h"

LoopbackProxy::LoopbackProxy(quint16 targetPort, QObject* parent)
    : QObject(parent), m_targetPort(targetPort) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackProxy::onNewConnection);
}

LoopbackProxy::~LoopbackProxy() {
    m_server.close();
    cutAll();
}

quint16 LoopbackProxy::listen() {
    return m_server.listen(QHostAddress::LocalHost, 0) ? m_server.serverPort() : 0;
}

void LoopbackProxy::onNewConnection() {
    // Drains every pending connection on each signal.
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        // Parented to the proxy, so the socket is destroyed with it if it is never closed.
        client->setParent(this);
        auto* service = new QTcpSocket(this);
        m_links.push_back(Link{client, service});
        Link* link = &m_links.back();
        const auto forward = [this, link] { relay(*link); };
        const auto drop = [this, link] { close(link, false); };
        connect(client, &QTcpSocket::readyRead, this, forward);
        connect(service, &QTcpSocket::readyRead, this, forward);
        // Bytes the client sent before the service connection completed wait in its socket; the
        // connected signal relays them.
        connect(service, &QTcpSocket::connected, this, forward);
        connect(client, &QTcpSocket::disconnected, this, drop);
        connect(service, &QTcpSocket::disconnected, this, drop);
        connect(service, &QTcpSocket::errorOccurred, this, drop);
        connect(client, &QTcpSocket::errorOccurred, this, drop);
        // Connecting is asynchronous; if it is refused, errorOccurred drops the link.
        service->connectToHost(QHostAddress::LocalHost, m_targetPort);
    }
}

void LoopbackProxy::relay(Link& link) {
    if (m_stalled || !link.client || !link.service) return;
    // Returning early leaves the bytes buffered for a later readyRead, connected or resume().
    if (link.service->state() != QAbstractSocket::ConnectedState) return;
    if (link.client->bytesAvailable() > 0) link.service->write(link.client->readAll());
    if (link.service->bytesAvailable() > 0) link.client->write(link.service->readAll());
}

void LoopbackProxy::close(Link* link, bool abrupt) {
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (&*it != link) continue;
        // Unless cut, whatever the other end already sent is delivered before the close, as TCP
        // would.
        if (!abrupt) relay(*it);
        // Copied before the erase destroys the Link; a QPointer turns null if its socket is
        // already gone.
        const QPointer<QTcpSocket> client = it->client;
        const QPointer<QTcpSocket> service = it->service;
        m_links.erase(it);
        for (const QPointer<QTcpSocket>& socket : {client, service}) {
            if (!socket) continue;
            // Detaches the proxy so the signals raised while closing do not call close again for
            // the erased link.
            socket->disconnect(this);
            if (abrupt)
                socket->abort();
            else
                socket->disconnectFromHost();
            // Deferred, since close may be running inside a signal of this very socket.
            socket->deleteLater();
        }
        return;
    }
}

void LoopbackProxy::cutAll() {
    // Each close erases the front link, so the loop ends once the list is empty.
    while (!m_links.empty())
        close(&m_links.front(), true);
}

void LoopbackProxy::stall() {
    m_stalled = true;
}

void LoopbackProxy::resume() {
    m_stalled = false;
    // Flushes the bytes held during the stall.
    for (Link& link : m_links)
        relay(link);
}
