#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppSettings;
class AudioPlayback;

// One of the player's ratings, as the game screen uses it.
struct PlayerRatingReading {
    QString category; // "bullet", "blitz", "rapid", "classical"
    double rating = 0;
    int rank = 0;
};

// A finished game against the offline bot, as the screen hands it to the upload queue.
struct FinishedBotGame {
    QString clientGameId;
    int botLevel = 0;
    QStringList moves; // UCI, both sides, from the start
    std::chrono::sys_time<std::chrono::microseconds> startedAt;
    std::chrono::sys_time<std::chrono::microseconds> endedAt;
    std::optional<QString> endReason;
};

// What the game screen needs besides its controller: where finished bot games go, how they are
// uploaded, the player's ratings and whether the offline engine is there. The defaults are the
// program's own services; tests replace what they must.
struct GameScreenServices {
    // Stores a finished bot game in the upload queue; completes when it is stored.
    std::function<QCoro::Task<void>(FinishedBotGame)> enqueueOfflineGame;
    // One upload pass of the queued games with the token, against the base URL.
    std::function<QCoro::Task<void>(QString apiBase, QString token)> flushOfflineGames;
    // The player's ratings; no base URL means the default service.
    std::function<QCoro::Task<QList<PlayerRatingReading>>(QString token,
                                                          std::optional<QString> apiBase)>
        fetchMyRatings;
    std::function<bool()> engineSupported;
    // The platform's sound output for the move sounds; none plays nothing.
    AudioPlayback* audio = nullptr;
    // Sends a report about a player; fails when the service does not accept it.
    std::function<QCoro::Task<void>(QString token, QString apiBase, std::optional<QString> gameId,
                                    QString reason, QString reportedUserId)>
        submitReport;

    // The program's services over the settings' secure store.
    static GameScreenServices standard(const AppSettings& settings);
};
