#pragma once

#include "services/offline_game_draft.h"
#include "services/rating_service.h"
#include "services/token_provider.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppSettings;
class AudioPlayback;

// What the game screen needs besides its controller: where finished bot games go, how they are
// uploaded, the player's ratings and whether the offline engine is there. The defaults are the
// program's own services; tests replace what they must.
struct GameScreenServices {
    // Stores a finished bot game in the upload queue with the account that played it (its user
    // id; none without a session); completes when it is stored, fails when it could not be.
    std::function<QCoro::Task<void>(services::OfflineGameDraft, std::optional<QString> owner)>
        enqueueOfflineGame;
    // One upload pass of the queued games with the token, against the base URL.
    std::function<QCoro::Task<void>(QString apiBase, QString token)> flushOfflineGames;
    // The player's ratings; no base URL means the default service.
    std::function<QCoro::Task<QList<services::UserRating>>(QString token,
                                                           std::optional<QString> apiBase)>
        fetchMyRatings;
    std::function<bool()> engineSupported;
    // The platform's sound output for the move sounds; none plays nothing.
    AudioPlayback* audio = nullptr;
    // Sends a report about a player; fails when the service does not accept it.
    std::function<QCoro::Task<void>(QString token, QString apiBase, std::optional<QString> gameId,
                                    QString reason, QString reportedUserId)>
        submitReport;

    // The session's tokens, asked right before each request; none: the token the online session
    // service holds.
    std::shared_ptr<services::TokenProvider> tokens;

    // The program's services over the settings' secure store.
    static GameScreenServices standard(const AppSettings& settings);
};
