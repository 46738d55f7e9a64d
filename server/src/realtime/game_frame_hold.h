#pragma once

#include "realtime/rt_wire.h"

#include <QFuture>
#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <qcoro/qcorotask.h>
#include <vector>

class ConnectionRegistry;

// Holds a game's frames behind the game's storage writes: the frames about a game that follow a
// write of it (a move, its end) leave only once the write is done, in the order they were sent,
// so that what a player was told survives a crash. Other frames go straight to the connections.
class GameFrameHold : public QObject {
    Q_OBJECT
public:
    using Json = RtWire::Json;

    explicit GameFrameHold(ConnectionRegistry& connections, QObject* parent = nullptr);

    // The frames of `gameId` sent from now on wait until `step` is done; then `first` runs (when
    // the step succeeded) and they leave, in order with the steps taken before.
    void holdBehind(const QString& gameId, QFuture<void> step, std::function<void()> first = {});
    // A frame about `game` to a connection, or to the player's newest connection; it waits
    // behind the game's writes still under way.
    void send(quint64 connectionId, std::string_view type, const Json& data, const QString& game);
    void sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                      const QString& game);

private:
    struct HeldFrame {
        quint64 connectionId = 0;
        QString text;
    };
    // The frames sent while one step was the newest under way.
    struct Segment {
        quint64 id = 0;
        bool done = false;
        bool succeeded = false;
        std::function<void()> first;
        std::vector<HeldFrame> frames;
    };

    // Where a frame about `game` sent now waits; none when it leaves at once.
    std::vector<HeldFrame>* waitingRoomOf(const QString& game);
    QCoro::Task<> releaseAfter(QString gameId, quint64 segment, QFuture<void> step);

    ConnectionRegistry& m_connections;
    // Per game, a segment per step, oldest first.
    std::map<QString, std::deque<Segment>> m_held;
    quint64 m_nextSegment = 1;
    bool m_releasing = false;
};
