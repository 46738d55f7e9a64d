#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The text under which limits count a client's requests: an IPv4 address as it is (also when it
// arrives mapped into IPv6), an IPv6 address by its /64 network, which one host usually owns
// whole and can pick addresses from at will.
QString clientAddressKey(const QHostAddress& address);

// Networks of the proxies in front of the service ("10.0.0.5", "10.0.0.0/24", "::1").
using ProxyNetworks = QList<QPair<QHostAddress, int>>;
// Nothing when `text` is not a comma-separated list of addresses and networks.
std::optional<ProxyNetworks> parseProxyNetworks(const QString& text);

// The address of the client a request came from. Behind a proxy every request arrives from the
// proxy; one in `trusted` names the client as the last entry of the last "X-Forwarded-For"
// header, which it appended itself. Entries before it are the client's own words and are not
// believed, and neither is the header from a peer outside `trusted`.
QHostAddress clientAddress(const QHostAddress& peer,
                           const QList<QPair<QByteArray, QByteArray>>& headers,
                           const ProxyNetworks& trusted);
