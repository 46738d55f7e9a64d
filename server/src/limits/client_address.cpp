/*
 * Works out the identity under which limits count a client. It parses the configured proxy
 * networks and takes the client address from X-Forwarded-For only when the direct peer is inside
 * one of them. It then reduces an address to a key. IPv4 addresses mapped into IPv6 are unwrapped
 * first, so IPv4 networks and keys still match them.
 */
#include "limits/client_address.h"

#include <algorithm>

QString clientAddressKey(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol) return address.toString();
    Q_IPV6ADDR bytes = address.toIPv6Address();
    // Zeroing the last eight bytes keeps only the /64 prefix: 2001:db8:1:2:aa:bb:cc:dd becomes
    // 2001:db8:1:2::, and the key is "2001:db8:1:2::/64".
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

namespace {
// IPv4 peers often arrive mapped into IPv6 ("::ffff:10.0.0.5"); they are compared as IPv4.
QHostAddress plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}
} // namespace

std::optional<ProxyNetworks> parseProxyNetworks(const QString& text) {
    ProxyNetworks networks;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        QPair<QHostAddress, int> network;
        if (item.contains(QLatin1Char('/'))) {
            network = QHostAddress::parseSubnet(item);
        } else if (QHostAddress address; address.setAddress(item)) {
            address = plain(address);
            network = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        // parseSubnet gives a null address and -1 for bad input. A bare item that does not parse
        // leaves the pair default with a null address. Either case rejects the whole list.
        if (network.first.isNull() || network.second < 0) return std::nullopt;
        networks.append(network);
    }
    if (networks.isEmpty()) return std::nullopt;
    return networks;
}

QHostAddress clientAddress(const QHostAddress& peer,
                           const QList<QPair<QByteArray, QByteArray>>& headers,
                           const ProxyNetworks& trusted) {
    const QHostAddress from = plain(peer);
    const bool fromProxy = std::any_of(trusted.begin(), trusted.end(), [&](const auto& network) {
        return from.isInSubnet(network);
    });
    if (!fromProxy) return peer;
    const QByteArray* forwarded = nullptr;
    // Only the last matching header is kept, because a client can send its own header ahead of the
    // one the proxy adds.
    for (const auto& [name, value] : headers) {
        if (name.compare("x-forwarded-for", Qt::CaseInsensitive) == 0) forwarded = &value;
    }
    if (!forwarded) return peer;
    QHostAddress client;
    // lastIndexOf returns -1 when there is no comma, so mid(0) takes the whole value.
    const QByteArray last = forwarded->mid(forwarded->lastIndexOf(',') + 1).trimmed();
    if (!client.setAddress(QString::fromLatin1(last))) return peer;
    return client;
}
