#pragma once

#include "core/http_client.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// One GET of a list of records from the game service, as the read-only services make it.
struct RecordListRequest {
    QUrl url;
    HeaderList headers;
    QString label;        // "me/games", "leaderboard", ... at the start of failure messages
    bool only200 = false; // otherwise any status below 300 is a success
    const char* resultKey = "";
};

// The result key's array elements that are objects, in order; an absent or non-array key gives an
// empty list. A failure status, a reply nested too deeply or one that is not a JSON object calls
// `fail` with the message and the failure status (0 for a reply that is not a record list), which
// throws; a body that is not JSON at all throws nlohmann's parse error.
QCoro::Task<QList<nlohmann::ordered_json>>
fetchRecordList(std::shared_ptr<HttpClient> client, RecordListRequest request,
                std::function<void(const QString& message, int status)> fail);
