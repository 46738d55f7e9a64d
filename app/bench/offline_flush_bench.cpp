// Flushing a queue of 200 finished offline games to a loopback upload endpoint: how long one
// pass takes and whether every game went up exactly once. Goal: under 2 s on the team machine.
//   cmake --build build/dev --target offline_flush_bench &&
//   ./build/dev/app/bench/offline_flush_bench
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "services/settings/secure_settings_storage.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A first argument that is not a number gives 0 games.
    const int games = argc > 1 ? QByteArray(argv[1]).toInt() : 200;

    // Counts uploads per client_game_id, so a game sent twice shows a count of 2 rather than
    // vanishing into a set.
    QHash<QString, int> received;
    QHttpServer server;
    server.route("/api/v1/me/games/offline", [&](const QHttpServerRequest& r) {
        ++received[QJsonDocument::fromJson(r.body()).object().value("client_game_id").toString()];
        return QHttpServerResponse(QByteArray("application/json"), QByteArray("{}"));
    });
    // Port 0 lets the system pick any free port, and listen returns the port it chose for the base
    // URL.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    // The queue and the flush are built on the same storage, so the flush reads back exactly what
    // the loop below enqueued.
    MemorySecureStore store;
    const SecureSettingsStorage storage(&store);
    auto queue = services::makePersistentOfflineGameQueue(storage);
    QElapsedTimer filling;
    filling.start();
    for (int i = 0; i < games; ++i) {
        services::OfflineGameDraft draft;
        // Each draft gets a fresh id, so every game is a separate key in `received`. The bot level
        // cycles 1 to 8 and the moves alternate over 40 plies.
        draft.clientGameId = services::newOfflineClientGameId();
        draft.botLevel = 1 + i % 8;
        for (int m = 0; m < 40; ++m)
            draft.moves.append(m % 2 ? QStringLiteral("g8f6") : QStringLiteral("g1f3"));
        draft.startedAt = services::offlineTimestampNow();
        draft.endedAt = draft.startedAt + std::chrono::minutes(5);
        draft.endReason = QStringLiteral("resignation");
        // Each enqueue is awaited before the next, so the fill time covers every write and the
        // flush starts on a full queue.
        waitForTask(queue->enqueue(draft));
    }
    const qint64 fillMs = filling.elapsed();

    QElapsedTimer flushing;
    flushing.start();
    // Timed on its own, apart from filling, so the figure is one flush pass only.
    waitForTask(services::flushOfflineGames(storage, base, QStringLiteral("bench-token")));
    const qint64 flushMs = flushing.elapsed();

    // Both halves are needed. A lost game leaves fewer keys than `games`, and a duplicate leaves a
    // count of 2. With 200 games, all 200 keys must be present with a count of 1 each.
    const bool eachOnce =
        received.size() == games &&
        std::all_of(received.cbegin(), received.cend(), [](int n) { return n == 1; });
    const int left = int(waitForTask(queue->pending()).size());
    std::printf("games %d: enqueue %lld ms, flush %lld ms, each sent once: %s, left queued: %d\n",
                games, static_cast<long long>(fillMs), static_cast<long long>(flushMs),
                eachOnce ? "yes" : "no", left);
    // The exit status is 0 only when every game went up once and nothing stayed queued.
    return eachOnce && left == 0 ? 0 : 1;
}
