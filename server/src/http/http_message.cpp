#include "http_message.h"

QByteArray HttpRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QByteArray HttpRequest::cookie(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare("cookie", Qt::CaseInsensitive) != 0) continue;
        for (const QByteArray& pair : value.split(';')) {
            const QByteArray item = pair.trimmed();
            const qsizetype eq = item.indexOf('=');
            if (eq > 0 && QByteArrayView(item).first(eq).trimmed() == name)
                return item.mid(eq + 1).trimmed();
        }
    }
    return {};
}

HttpResponse HttpResponse::json(int status, const Json& value) {
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = QByteArray::fromStdString(value.dump());
    return response;
}

HttpResponse HttpResponse::error(int status, const QString& code, const QString& message) {
    return json(status, Json{{"error", code.toStdString()}, {"message", message.toStdString()}});
}

HttpResponse HttpResponse::empty(int status) {
    HttpResponse response;
    response.status = status;
    return response;
}
