/*
 * Holds each game's outgoing frames in segments, one per pending storage write, and releases them
 * in write order. holdBehind opens a segment at the back of the game's deque and starts
 * releaseAfter on the write's future. While any segment for a game remains, send and sendToPlayer
 * append encoded frames to the newest one; otherwise frames go straight to the registry.
 */
#include "realtime/game_frame_hold.h"

#include "realtime/connection_registry.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

GameFrameHold::GameFrameHold(ConnectionRegistry& connections, QObject* parent)
    : QObject(parent), m_connections(connections) {}

void GameFrameHold::holdBehind(const QString& gameId, QFuture<void> step,
                               std::function<void()> first) {
    Segment& segment = m_held[gameId].emplace_back();
    segment.id = m_nextSegment++;
    segment.first = std::move(first);
    releaseAfter(gameId, segment.id, std::move(step));
}

std::vector<GameFrameHold::HeldFrame>* GameFrameHold::waitingRoomOf(const QString& game) {
    // What is sent while releasing goes out at once, ahead of what later steps still hold.
    if (game.isEmpty() || m_releasing) return nullptr;
    const auto held = m_held.find(game);
    return held == m_held.end() ? nullptr : &held->second.back().frames;
}

void GameFrameHold::send(quint64 connectionId, std::string_view type, const Json& data,
                         const QString& game) {
    std::vector<HeldFrame>* waiting = waitingRoomOf(game);
    if (!waiting) return m_connections.send(connectionId, type, data, game);
    // A frame for a connection that is already closed is dropped now rather than held.
    if (!m_connections.isOpen(connectionId)) return;
    if (const auto text = RtWire::encode(type, data, game.toStdString()))
        waiting->push_back({connectionId, *text});
}

void GameFrameHold::sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                                 const QString& game) {
    if (!waitingRoomOf(game)) return m_connections.sendToPlayer(uid, type, data, game);
    if (const auto connectionId = m_connections.addressOf(uid))
        send(*connectionId, type, data, game);
}

QCoro::Task<> GameFrameHold::releaseAfter(QString gameId, quint64 segment, QFuture<void> step) {
    const QPointer<GameFrameHold> self(this);
    bool succeeded = true;
    try {
        co_await step;
    } catch (...) {
        succeeded = false;
    }
    // The hold may have been destroyed while the write was pending; the QPointer keeps the
    // coroutine away from freed members.
    if (!self) co_return;
    const auto held = m_held.find(gameId);
    if (held == m_held.end()) co_return;
    for (Segment& s : held->second)
        if (s.id == segment) {
            s.done = true;
            s.succeeded = succeeded;
        }
    m_releasing = true;
    // Release stops at the first unfinished segment. For example, with segments 1 and 2 held, 2
    // finishing first only marks it done; when 1 finishes, both leave, 1's frames first.
    while (!held->second.empty() && held->second.front().done) {
        const Segment front = std::move(held->second.front());
        held->second.pop_front();
        // A failed write skips `first`, but its frames are still sent.
        if (front.succeeded && front.first) front.first();
        for (const HeldFrame& frame : front.frames)
            m_connections.sendText(frame.connectionId, frame.text);
    }
    m_releasing = false;
    if (held->second.empty()) m_held.erase(held);
}
