/*
 * Builds a JSON report body and POSTs it to the reports endpoint through a shared HTTP client.
 * Only status 201 completes; any other status reads the response body and throws ReportException
 * with both.
 */
#include "features/game/report_service.h"

#include "build_config.h"
#include "core/api_headers.h"
#include "core/http_client.h"

#include <QUrl>
#include <nlohmann/json.hpp>

// A null client is replaced by a network client, so `m_client` is never null afterwards.
ReportService::ReportService(std::shared_ptr<HttpClient> client)
    : m_client(client ? std::move(client) : std::make_shared<NetworkHttpClient>()) {}

ReportService::~ReportService() = default;

bool ReportService::isUuidForm(const QString& text) {
    if (text.size() != 36) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The dashes split 36 characters into groups of 8-4-4-4-12, and every other position must
        // be a hex digit.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                     (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

QByteArray ReportService::requestBody(const std::optional<QString>& gameId, const QString& reason,
                                      const QString& reportedUserId) {
    // The ordered JSON type keeps the keys in insertion order: reported_user_id, reason, then
    // game_id.
    nlohmann::ordered_json body;
    body["reported_user_id"] = reportedUserId.toStdString();
    body["reason"] = reason.trimmed().toStdString();
    if (gameId) {
        const QString id = gameId->trimmed();
        // A game id that is not in UUID form is dropped silently; the report is still sent without
        // it.
        if (isUuidForm(id)) body["game_id"] = id.toStdString();
    }
    return QByteArray::fromStdString(body.dump());
}

QCoro::Task<void> ReportService::submitReport(QString accessToken, QString apiBase,
                                              std::optional<QString> gameId, QString reason,
                                              QString reportedUserId) {
    const QString base = apiBase.isEmpty() ? BuildConfig::apiBase() : apiBase;
    const QUrl url(base + QStringLiteral("/api/v1/reports"));
    // The local copy keeps the client alive for as long as this coroutine waits on it.
    std::shared_ptr<HttpClient> client = m_client;
    const auto response = co_await client->post(url, ApiHeaders::json(accessToken),
                                                requestBody(gameId, reason, reportedUserId));
    // Only 201 counts as success; a 200 or 204 still reaches the throw below.
    if (response->statusCode() == 201) co_return;
    const QByteArray body = co_await response->readAll();
    throw ReportException(response->statusCode(), QString::fromUtf8(body));
}

void ReportService::close() {
    m_client->close();
}
