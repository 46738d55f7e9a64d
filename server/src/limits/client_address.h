#pragma once

#include <QHostAddress>
#include <QString>

// The text under which limits count a client's requests: an IPv4 address as it is (also when it
// arrives mapped into IPv6), an IPv6 address by its /64 network, which one host usually owns
// whole and can pick addresses from at will.
QString clientAddressKey(const QHostAddress& address);
