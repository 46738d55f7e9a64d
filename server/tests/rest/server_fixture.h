#pragma once

// A brevane-server process on a free loopback port over a temporary data folder (its database
// there, or on the test run's PostgreSQL server: see test_database.h), and a blocking HTTP client
// for talking to it from test functions.

#include "store/database_url.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct HttpReply {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonValue at(const QString& key) const { return object().value(key); }
    QString error() const { return object().value(QStringLiteral("error")).toString(); }
};

class ServerProcess {
public:
    // `extraArgs` follow the port and the data folder on the server's command line.
    explicit ServerProcess(QStringList extraArgs = {});
    // A service on `database`, which another may share.
    ServerProcess(DatabaseUrl database, QStringList extraArgs);
    ~ServerProcess();

    // Starts the server over the data folder (again, after stop() or kill()), with `options`
    // added to its command line ("--access-ttl", "20", …). False on failure.
    bool start(const QStringList& options = {});
    // start() in two steps, so that several services can start at the same moment.
    bool launch(const QStringList& options = {});
    bool waitUntilListening();
    // Ends the process at once, as a crash or a power cut of the process would.
    void kill();
    void stop();

    QString dataDir() const { return m_data.path(); }
    // The service's database, for a test to open beside it.
    const DatabaseUrl& database() const { return m_database; }
    quint16 port() const { return m_port; }
    // What the server wrote to stdout and stderr so far (its request log).
    QByteArray output();

    HttpReply request(const QByteArray& method, const QString& pathAndQuery,
                      const QByteArray& body = {},
                      const QList<QPair<QByteArray, QByteArray>>& headers = {});
    // The same request sent `count` times at once, each on its own connection; the replies in
    // the order of sending.
    QList<HttpReply> requestTogether(int count, const QByteArray& method,
                                     const QString& pathAndQuery, const QByteArray& body = {},
                                     const QList<QPair<QByteArray, QByteArray>>& headers = {});
    HttpReply get(const QString& path, const QString& bearer = {});
    HttpReply post(const QString& path, const QJsonObject& body, const QString& bearer = {});

private:
    QStringList m_extraArgs;
    QTemporaryDir m_data;
    DatabaseUrl m_database;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
    qsizetype m_launchedAt = 0; // where the output of the latest start begins
};

// One request of sendTogether(), to the service on `port`.
struct PlannedRequest {
    quint16 port = 0;
    QByteArray method;
    QString pathAndQuery;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};
// The requests sent at once, each on its own connection; the replies in the order of sending.
QList<HttpReply> sendTogether(const QList<PlannedRequest>& requests);

// The session pieces of a token response.
struct Session {
    QString access;
    QString refreshCookie; // "brevane_refresh=<value>"
    QString username;
    QString userId;
};
Session sessionFrom(const HttpReply& reply);
// The JWT claims of `token`, unverified.
QJsonObject claimsOf(const QString& token);
