/*
 * Copies what handlers need out of a request and builds the response forms the service uses: a
 * JSON body, the JSON refusal shape, and a bare status with no body or content type.
 */
#include "http_message.h"

QByteArray ServiceRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QByteArray ServiceRequest::cookie(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare("cookie", Qt::CaseInsensitive) != 0) continue;
        for (const QByteArray& pair : value.split(';')) {
            const QByteArray item = pair.trimmed();
            const qsizetype eq = item.indexOf('=');
            // An item counts only when '=' follows at least one character, and the trimmed name
            // must match exactly, so in "a=1; b=2" the cookie b reads "2" and an item "=x" never
            // matches.
            if (eq > 0 && QByteArrayView(item).first(eq).trimmed() == name)
                return item.mid(eq + 1).trimmed();
        }
    }
    return {};
}

ServiceResponse ServiceResponse::json(int status, const Json& value) {
    ServiceResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = QByteArray::fromStdString(value.dump());
    return response;
}

ServiceResponse ServiceResponse::error(int status, const QString& code, const QString& message) {
    return json(status, Json{{"error", code.toStdString()}, {"message", message.toStdString()}});
}

ServiceResponse ServiceResponse::empty(int status) {
    ServiceResponse response;
    response.status = status;
    return response;
}
