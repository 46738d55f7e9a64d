#pragma once

// A brevane-server process on a free loopback port over a temporary data folder, and a blocking
// HTTP client for talking to it from test functions.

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
    ~ServerProcess();

    // Starts the server over the data folder (again, after stop() or kill()), with `options`
    // added to its command line ("--access-ttl", "20", …). False on failure.
    bool start(const QStringList& options = {});
    // Ends the process at once, as a crash or a power cut of the process would.
    void kill();
    void stop();

    QString dataDir() const { return m_data.path(); }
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
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
};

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
