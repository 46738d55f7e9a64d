#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

struct ServerOptions {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8765;
    QString dataDir;
};

// Parses "--port N" (0: a free port chosen by the system), "--host A" (also spelled "--address A")
// and "--data-dir D". Yields nothing and fills `error` when the arguments are not of that form.
std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString& error);
