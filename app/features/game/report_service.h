#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class HttpClient;

// A report the service did not accept: "report failed: <status> <body>".
class ReportException : public std::runtime_error {
public:
    ReportException(int status, const QString& body)
        : std::runtime_error(
              QStringLiteral("report failed: %1 %2").arg(status).arg(body).toStdString()),
          m_status(status) {}

    int status() const { return m_status; }
    QString text() const { return QString::fromStdString(what()); }

private:
    int m_status;
};

// Sends a report about the opponent after a game. Owns its HTTP client; close it when done.
class ReportService {
public:
    explicit ReportService(std::shared_ptr<HttpClient> client = nullptr);
    ~ReportService();

    // 36 characters, "-" at 8, 13, 18 and 23, hexadecimal digits (either case) elsewhere.
    static bool isUuidForm(const QString& text);
    // The request body: the reported user, the trimmed reason and the trimmed game id when it
    // has the UUID form.
    static QByteArray requestBody(const std::optional<QString>& gameId, const QString& reason,
                                  const QString& reportedUserId);

    // POST <apiBase>/api/v1/reports (the build's service when `apiBase` is empty). Completes on
    // 201; fails with ReportException on any other status, and with the HTTP failure when the
    // request cannot be made.
    QCoro::Task<void> submitReport(QString accessToken, QString apiBase,
                                   std::optional<QString> gameId, QString reason,
                                   QString reportedUserId);
    void close();

private:
    std::shared_ptr<HttpClient> m_client;
};
