#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// A request as the handlers see it: a copy, so that it may outlive the connection's parser.
struct ServiceRequest {
    QByteArray method; // upper case: "GET", "POST", …
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress remoteAddress;
    // For a route whose path ends in "/{}": the last segment of the requested path.
    QString pathArgument;

    // The first header named `name` (case-insensitive), empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The value of cookie `name`, empty when absent.
    QByteArray cookie(QByteArrayView name) const;
};

struct ServiceResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static ServiceResponse json(int status, const Json& value);
    // {"error": code, "message": message}: every refusal of the service has this shape.
    static ServiceResponse error(int status, const QString& code, const QString& message);
    static ServiceResponse empty(int status);

    void addHeader(const QByteArray& name, const QByteArray& value) {
        headers.append({name, value});
    }
};
