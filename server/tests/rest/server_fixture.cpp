/*
 * Runs the server binary as a child process on a free loopback port and talks to it over HTTP.
 * launch() starts it with port 0 and the temporary data folder, and waitUntilListening() reads its
 * merged output until the chosen port is announced. request(), get() and post() all go through
 * sendTogether(), which sends every request before running one event loop until all replies finish
 * or 30 s pass. m_output gathers everything the process wrote across restarts, and m_launchedAt
 * marks where the current run begins. sessionFrom() and claimsOf() pull tokens, user fields and
 * the refresh cookie out of replies.
 */
#include "server_fixture.h"

#include "../support/test_database.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <memory>
#include <vector>

// An absent header and an empty one both give an empty array.
QByteArray HttpReply::header(const QByteArray& name) const {
    const auto values = headerValues(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

// Names are compared case-insensitively, as HTTP header names are. Every matching pair is kept, in
// the order received.
QList<QByteArray> HttpReply::headerValues(const QByteArray& name) const {
    QList<QByteArray> values;
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) values.append(value);
    return values;
}

ServerProcess::ServerProcess(QStringList extraArgs)
    : m_extraArgs(std::move(extraArgs)), m_database(testdb::databaseFor(m_data.path())) {
    // Merging stderr into stdout puts both streams into the one buffer that waitUntilListening()
    // and output() read.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::ServerProcess(DatabaseUrl database, QStringList extraArgs)
    : m_extraArgs(std::move(extraArgs)), m_database(std::move(database)) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::start(const QStringList& options) {
    // If the process fails to start, waitUntilListening() is never called.
    return launch(options) && waitUntilListening();
}

bool ServerProcess::launch(const QStringList& options) {
    // With port 0 the system picks a free port, and the real one is learned from the server's
    // output. The caller's options come last on the command line.
    m_process.start(QStringLiteral(BREVANE_SERVER_PATH),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--data-dir"), m_data.path()} +
                        testdb::serverArguments(m_database, m_data.path()) + m_extraArgs + options);
    // The offset is taken before any new output is read, so it points at the first byte of this
    // run.
    m_launchedAt = m_output.size();
    return m_process.waitForStarted(10000);
}

bool ServerProcess::waitUntilListening() {
    static const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
    // Matching starts at this run's output, so a listening line from an earlier run is not taken
    // again. For example, after a restart with 500 bytes already kept, the search starts at byte
    // 500.
    const qsizetype from = m_launchedAt;
    // Each wait allows 20 s of silence. The loop gives false if the process exits or stays quiet
    // that long without announcing its port.
    while (m_process.waitForReadyRead(20000)) {
        m_output += m_process.readAll();
        // The whole slice is matched again after each read, because the line may arrive split
        // across reads.
        const auto match = listening.match(QString::fromUtf8(m_output.mid(from)));
        if (match.hasMatch()) {
            m_port = static_cast<quint16>(match.captured(1).toUInt());
            return true;
        }
    }
    return false;
}

void ServerProcess::kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(10000);
    m_output += m_process.readAll();
}

void ServerProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    // Falls back to kill() when the process has not ended 10 s after terminate().
    if (!m_process.waitForFinished(10000)) kill();
    m_output += m_process.readAll();
}

QByteArray ServerProcess::output() {
    // Reads whatever is buffered first, so the result covers everything written up to now.
    m_output += m_process.readAll();
    return m_output;
}

HttpReply ServerProcess::request(const QByteArray& method, const QString& pathAndQuery,
                                 const QByteArray& body,
                                 const QList<QPair<QByteArray, QByteArray>>& headers) {
    return requestTogether(1, method, pathAndQuery, body, headers).first();
}

QList<HttpReply>
ServerProcess::requestTogether(int count, const QByteArray& method, const QString& pathAndQuery,
                               const QByteArray& body,
                               const QList<QPair<QByteArray, QByteArray>>& headers) {
    return sendTogether(
        QList<PlannedRequest>(count, PlannedRequest{m_port, method, pathAndQuery, body, headers}));
}

QList<HttpReply> sendTogether(const QList<PlannedRequest>& planned) {
    // One manager per request: each has connections of its own.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QList<QNetworkReply*> replies;
    QEventLoop loop;
    // Counts unfinished replies. Each finished signal decrements it, and the last one quits the
    // loop.
    qsizetype open = planned.size();
    for (const PlannedRequest& one : planned) {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(one.port).arg(one.pathAndQuery)));
        // Cookies are the tests' business: nothing stored or added behind their back.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        for (const auto& [name, value] : one.headers)
            request.setRawHeader(name, value);
        // The managers stay alive until return, after their replies have been read and deleted.
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkReply* reply = managers.back()->sendCustomRequest(request, one.method, one.body);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&loop, &open] {
            if (--open == 0) loop.quit();
        });
        replies.append(reply);
    }
    // If a reply never finishes, this cap still ends the loop. That reply is then read as it
    // stands, with status 0 when no HTTP status arrived.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    QList<HttpReply> results;
    for (QNetworkReply* reply : replies) {
        HttpReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.headers = reply->rawHeaderPairs();
        result.body = reply->readAll();
        delete reply;
        results.append(result);
    }
    return results;
}

HttpReply ServerProcess::get(const QString& path, const QString& bearer) {
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!bearer.isEmpty()) headers.append({"Authorization", "Bearer " + bearer.toLatin1()});
    return request("GET", path, {}, headers);
}

HttpReply ServerProcess::post(const QString& path, const QJsonObject& body, const QString& bearer) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    if (!bearer.isEmpty()) headers.append({"Authorization", "Bearer " + bearer.toLatin1()});
    return request("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

Session sessionFrom(const HttpReply& reply) {
    Session session;
    const QJsonObject json = reply.object();
    // A missing field gives an empty string, because indexing an absent key yields an undefined
    // value.
    session.access = json[QStringLiteral("tokens")][QStringLiteral("access")].toString();
    session.username = json[QStringLiteral("user")][QStringLiteral("username")].toString();
    session.userId = json[QStringLiteral("user")][QStringLiteral("id")].toString();
    for (const QByteArray& cookie : reply.headerValues("Set-Cookie")) {
        // Qt joins repeated headers with "\n".
        for (const QByteArray& one : cookie.split('\n'))
            if (one.startsWith("brevane_refresh="))
                session.refreshCookie = QString::fromLatin1(one.split(';').first());
    }
    return session;
}

QJsonObject claimsOf(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    // A token without exactly three dot-separated parts gives an empty object.
    if (parts.size() != 3) return {};
    // The middle part is decoded as base64url JSON. Invalid JSON gives an empty object.
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}
