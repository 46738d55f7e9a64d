/*
 * Performs one GET for a list of records and returns the objects in the reply's array under the
 * request's result key, handing any failure to the caller's `fail` callback.
 */
#include "services/record_list_fetch.h"

#include "core/bounded_json.h"

QCoro::Task<QList<nlohmann::ordered_json>>
fetchRecordList(std::shared_ptr<HttpClient> client, RecordListRequest request,
                std::function<void(const QString&, int)> fail) {
    using Json = nlohmann::ordered_json;
    auto response = co_await client->get(request.url, request.headers);
    const int status = response->statusCode();
    // With only200 set, a 204 reply is a failure; without it, 204 succeeds and 300 fails.
    const bool success = request.only200 ? status == 200 : status < 300;
    // The body is read even on failure so that the message can quote what the service answered.
    const QString body = co_await response->text();
    if (!success)
        fail(QStringLiteral("%1 failed: %2 %3").arg(request.label).arg(status).arg(body), status);
    const std::optional<Json> parsed = boundedjson::parse(body.toUtf8());
    if (!parsed) fail(request.label + QStringLiteral(" response is nested too deeply"), 0);
    const Json& decoded = *parsed;
    if (!decoded.is_object()) fail(request.label + QStringLiteral(" response is not an object"), 0);
    QList<Json> records;
    auto list = decoded.find(request.resultKey);
    if (list == decoded.end() || !list->is_array()) co_return records;
    for (const Json& element : *list)
        if (element.is_object()) records.append(element);
    co_return records;
}
