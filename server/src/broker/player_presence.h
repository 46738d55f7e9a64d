#pragma once

#include <QByteArray>
#include <QString>

class FrameRelay;
class RedisClient;

// Which instance holds each player's connections, in one Redis hash shared by the instances. An
// entry of an instance that is no longer alive counts as no entry.
class PlayerPresence {
public:
    PlayerPresence(RedisClient& client, FrameRelay& relay);

    // The player's newest connection is on this instance.
    void arrived(const QString& uid);
    // The player's last connection here has closed: the entry goes, unless another instance
    // holds the player by now.
    void left(const QString& uid);
    // Publishes `payload` to the instance that holds the player, if one that is alive does.
    void sendTo(const QString& uid, const QByteArray& payload);

private:
    RedisClient& m_client;
    FrameRelay& m_relay;
};
