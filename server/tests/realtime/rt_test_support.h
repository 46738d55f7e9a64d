#pragma once

// A real brevane-server on a free loopback port, guest sessions from its REST side and scripted
// WebSocket players that record every message they receive.

#include "../support/test_database.h"
#include "auth/access_tokens.h"
#include "auth/signing_secret.h"
#include "store/account_store.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <cstdio>
#include <memory>

namespace rt {

inline constexpr int waitMs = 10000;

class ServerProcess {
public:
    // The service as built, or the program at `program` (a copy or an installed one).
    explicit ServerProcess(QStringList extraArgs = {}, QString program = BREVANE_SERVER_PATH)
        : m_extra(std::move(extraArgs)), m_program(std::move(program)),
          m_database(testdb::databaseFor(m_data.path())) {}
    ~ServerProcess() { stop(); }

    // Starts on a port the system chooses (the same port again after a restart). What the
    // service writes to stderr is passed on, and kept for errorOutput().
    bool start() {
        m_process = std::make_unique<QProcess>();
        QObject::connect(m_process.get(), &QProcess::readyReadStandardError, [this] {
            const QByteArray text = m_process->readAllStandardError();
            m_errors += text;
            std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
        });
        QStringList args{"--port", QString::number(m_port), "--data-dir", m_data.path()};
        m_process->start(m_program,
                         args + testdb::serverArguments(m_database, m_data.path()) + m_extra);
        QByteArray out;
        const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
        for (int i = 0; i < 100; ++i) {
            if (!m_process->waitForReadyRead(200) && m_process->state() == QProcess::NotRunning)
                return false;
            out += m_process->readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
        }
        return false;
    }
    // Ends the process at once, as a crash or power cut would.
    void kill() {
        if (!m_process) return;
        m_process->kill();
        m_process->waitForFinished();
        m_process.reset();
    }
    void stop() { kill(); }

    // The program the next start() runs.
    void setProgram(QString program) { m_program = std::move(program); }
    quint16 port() const { return m_port; }
    const QByteArray& errorOutput() const { return m_errors; }
    QString dataDir() const { return m_data.path(); }
    // The service's database, for a test to open beside it.
    const DatabaseUrl& database() const { return m_database; }
    QUrl wsUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port)); }

    // An access token of a new guest account in the service's own storage; with `issuedAt`
    // in the past, one that may have expired.
    QString guestToken(QDateTime issuedAt = {}) const {
        Database db(m_database);
        AccountStore accounts(db);
        const Account account = accounts.createGuest();
        AccessTokens tokens(
            loadOrCreateServiceSigningSecret({}, m_database, m_data.path()),
            [issuedAt] { return issuedAt.isValid() ? issuedAt : QDateTime::currentDateTimeUtc(); });
        return tokens.issue(TokenSubject{account.id, true});
    }

    // The username of the account `uid` names, as the service's storage keeps it.
    QString username(const QString& uid) const {
        Database db(m_database);
        const auto account = AccountStore(db).find(uid.toLongLong());
        return account ? account->username : QString();
    }

private:
    QStringList m_extra;
    QString m_program;
    QByteArray m_errors;
    QTemporaryDir m_data;
    DatabaseUrl m_database;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

struct Message {
    QString type;
    QString game;
    QJsonObject data;
};

// One WebSocket with everything it has received, in order. Answers pings by itself unless told
// to stay silent.
class Player {
public:
    explicit Player(QUrl url) {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject envelope = QJsonDocument::fromJson(text.toUtf8()).object();
            Message message{envelope.value("t").toString(), envelope.value("g").toString(),
                            envelope.value("d").toObject()};
            if (message.type == "ping" && m_answerPings)
                send("pong", QJsonObject{{"seq", message.data.value("seq")}});
            m_received.push_back(message);
        });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_socket.open(url);
    }

    bool opened() {
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                               waitMs);
    }
    // Opens, says hello with the token and waits for the welcome; the uid, or an empty text.
    QString login(const QString& token) {
        if (!opened()) return {};
        send("hello", QJsonObject{{"v", 1}, {"tok", token}});
        const auto welcome = next("welcome");
        return welcome ? welcome->data.value("uid").toString() : QString();
    }

    void sendRaw(const QString& text) { m_socket.sendTextMessage(text); }
    void sendBinary(const QByteArray& bytes) { m_socket.sendBinaryMessage(bytes); }
    void send(const QString& type, const QJsonObject& data = {}, const QString& game = {}) {
        QJsonObject envelope{{"t", type}, {"i", ++m_number}, {"d", data}};
        if (!game.isEmpty()) envelope.insert("g", game);
        sendRaw(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    }
    void move(const QString& game, const QString& uci) {
        QJsonObject d{{"from", uci.mid(0, 2)}, {"to", uci.mid(2, 2)}};
        if (uci.size() > 4) d.insert("promo", uci.mid(4));
        send("mv", d, game);
    }

    // The next message of `type` not taken yet, waiting for it; earlier messages of other
    // types stay for later calls.
    std::optional<Message> next(const QString& type, int timeoutMs = waitMs) {
        std::optional<Message> found;
        [[maybe_unused]] const bool arrived = QTest::qWaitFor(
            [&] {
                m_used.resize(m_received.size(), false);
                for (std::size_t i = 0; i < m_received.size(); ++i) {
                    if (!m_used[i] && m_received[i].type == type) {
                        m_used[i] = true;
                        found = m_received[i];
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    // The newest message of `type` received so far, taking every one of that type; nothing
    // when none came since the last call.
    std::optional<Message> latest(const QString& type) {
        std::optional<Message> found;
        m_used.resize(m_received.size(), false);
        for (std::size_t i = 0; i < m_received.size(); ++i) {
            if (!m_used[i] && m_received[i].type == type) {
                m_used[i] = true;
                found = m_received[i];
            }
        }
        return found;
    }
    // Types received so far that no next() has taken, in order.
    QStringList untakenTypes() const {
        QStringList types;
        for (std::size_t i = 0; i < m_received.size(); ++i)
            if (i >= m_used.size() || !m_used[i]) types << m_received[i].type;
        return types;
    }
    bool waitClosed() {
        return QTest::qWaitFor([&] { return m_closed; }, waitMs);
    }
    bool closed() const { return m_closed; }
    void setAnswerPings(bool answer) { m_answerPings = answer; }
    void close() { m_socket.close(); }

private:
    QWebSocket m_socket;
    std::vector<Message> m_received;
    std::vector<bool> m_used;
    qint64 m_number = 0;
    bool m_answerPings = true;
    bool m_closed = false;
};

inline QStringList movesOf(const Message& state) {
    QStringList moves;
    for (const auto& m : state.data.value("st").toObject().value("moves").toArray())
        moves << m.toString();
    return moves;
}

} // namespace rt
