#pragma once

#include "broker/broker_timing.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

class FrameRelay;
class RedisClient;

// The ownership of live games among instances: a key per game naming its owner, taken only
// when nobody holds it and renewed while the owner keeps the game. When the owner stops, the
// lease lapses and another instance may take the game. An owner is alive while it listens on
// its channel.
class GameLease : public QObject {
    Q_OBJECT
public:
    GameLease(RedisClient& client, const FrameRelay& relay, BrokerTiming timing,
              QObject* parent = nullptr);

    // Takes the game when no instance holds it; true when this instance holds it now.
    QCoro::Task<bool> claim(QString gameId);
    // Takes the game unless an instance that is alive holds it: the lease of one that is no
    // longer alive is waited out. Throws RedisError when Redis does not answer.
    QCoro::Task<bool> takeOver(QString gameId);
    // Lets the game go, if this instance still holds it.
    void release(const QString& gameId);
    // Publishes `payload` to the instance that holds the game; false when none but this one
    // does, or when the one that does no longer listens. Throws RedisError when Redis does not
    // answer.
    QCoro::Task<bool> sendToOwner(QString gameId, QByteArray payload);

private:
    static QByteArray keyOf(const QString& gameId);
    // The instance holding the game, if one that is alive does.
    QCoro::Task<std::optional<QByteArray>> liveOwnerOf(QString gameId);
    void renew();

    RedisClient& m_client;
    const FrameRelay& m_relay;
    qint64 m_leaseMs;
    QSet<QString> m_held;
    QTimer m_renewal;
};
