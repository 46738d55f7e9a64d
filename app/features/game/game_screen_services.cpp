/*
 * Builds the game screen's default services from the app settings: an offline game queue kept in
 * the settings' secure storage, an upload pass over that same storage, rating and report services
 * made for each request, the engine check and the platform's audio output. The stored functions
 * capture the queue and a copy of the storage rather than the settings object.
 */
#include "game_screen_services.h"

#include "features/game/report_service.h"
#include "platform/plugin_registry.h"
#include "services/analysis_engine_io.h"
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "services/settings/app_settings.h"

GameScreenServices GameScreenServices::standard(const AppSettings& settings) {
    GameScreenServices services;
    const SecureSettingsStorage storage = settings.storage();
    auto queue = services::makePersistentOfflineGameQueue(storage);
    // The queue is made once here, and every call through this function enqueues into that same
    // queue.
    services.enqueueOfflineGame = [queue](services::OfflineGameDraft draft,
                                          std::optional<QString> owner) {
        return queue->enqueue(std::move(draft), std::move(owner));
    };
    services.flushOfflineGames = [storage](QString apiBase, QString token) {
        return services::flushOfflineGames(storage, std::move(apiBase), std::move(token));
    };
    services.fetchMyRatings =
        [](QString token,
           std::optional<QString> apiBase) -> QCoro::Task<QList<services::UserRating>> {
        // A rating service for this one request; it closes its client whatever the outcome.
        auto ratings = std::make_shared<services::RatingService>();
        // The exception is held and rethrown only after close(), so the client is closed once on
        // both paths and the caller still gets the original error.
        std::exception_ptr failure;
        QList<services::UserRating> result;
        try {
            result = co_await ratings->fetchMyRatings(std::move(token), std::move(apiBase));
        } catch (...) {
            failure = std::current_exception();
        }
        ratings->close();
        if (failure) std::rethrow_exception(failure);
        co_return result;
    };
    // Asked each time the function is called, not once when the services are built.
    services.engineSupported = [] { return AnalysisEngine::isSupported(); };
    services.audio = PluginRegistry::instance().audioPlayback();
    services.submitReport = [](QString token, QString apiBase, std::optional<QString> gameId,
                               QString reason, QString reportedUserId) -> QCoro::Task<void> {
        // The service lives for this one report and closes its client whatever the outcome.
        auto report = std::make_shared<ReportService>();
        std::exception_ptr failure;
        try {
            co_await report->submitReport(std::move(token), std::move(apiBase), std::move(gameId),
                                          std::move(reason), std::move(reportedUserId));
        } catch (...) {
            failure = std::current_exception();
        }
        report->close();
        if (failure) std::rethrow_exception(failure);
    };
    return services;
}
