#include "game_screen_services.h"

#include "features/game/report_service.h"
#include "platform/plugin_registry.h"
#include "services/analysis_engine_io.h"
#include "theme/app_settings.h"

GameScreenServices GameScreenServices::standard(const AppSettings&) {
    GameScreenServices services;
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
