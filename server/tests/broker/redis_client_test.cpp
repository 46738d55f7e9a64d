/*
 * Tests RedisClient and RedisSubscriber against a private Redis server that init starts and
 * cleanup kills for each test. The tests cover each reply kind, order under pipelining, publish
 * and subscribe, a server killed and brought back, a server that hangs, a client destroyed with
 * commands waiting, and a peer that does not speak the protocol. waitForTask drives each task to
 * its end, and failureOf turns a task's RedisError into its message.
 */
#include "../support/private_redis.h"
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_subscriber.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using Command = QList<QByteArray>;
// Lets RedisReply be a QTest data column, which QFETCH needs.
Q_DECLARE_METATYPE(RedisReply)

char* toString(const RedisReply& reply) {
    // The lambda takes itself as an argument because a lambda cannot name itself when it recurses
    // into an array; an array of number 1 and bulk "a b" shows as [:1, "a b"], and any other byte
    // outside the unreserved set is percent-encoded.
    const auto shown = [](const auto& self, const RedisReply& r) -> QByteArray {
        switch (r.kind) {
        case RedisReply::Kind::Status:
            return '+' + r.text;
        case RedisReply::Kind::Error:
            return '-' + r.text;
        case RedisReply::Kind::Integer:
            return ':' + QByteArray::number(r.integer);
        case RedisReply::Kind::Bulk:
            return '"' + r.text.toPercentEncoding(" ") + '"';
        case RedisReply::Kind::Nil:
            return "nil";
        case RedisReply::Kind::Array: {
            QByteArrayList parts;
            for (const RedisReply& element : r.elements)
                parts.append(self(self, element));
            return '[' + parts.join(", ") + ']';
        }
        }
        return {};
    };
    // QTest frees the returned string with delete[], so it is copied with qstrdup.
    return qstrdup(shown(shown, reply).constData());
}

namespace {

// The message of the RedisError that `task` fails with; empty when it fails otherwise or not.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    // A task that succeeds, or fails with something other than a RedisError, yields the empty
    // string.
    try {
        waitForTask(std::move(task));
    } catch (const RedisError& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return {};
}

// Blocks until the reply arrives, so setup steps can run one after the other.
RedisReply run(RedisClient& client, const Command& command) {
    return waitForTask(client.command(command));
}

} // namespace

class RedisClientTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The whole test case is skipped when no Redis server program is available.
        if (PrivateRedis::program().isEmpty()) QSKIP(PrivateRedis::missing);
    }

    void init() { QVERIFY2(m_redis.start(), qPrintable(m_redis.error())); }
    void cleanup() { m_redis.kill(); }

    void repliesOfEachKind_data() {
        QTest::addColumn<QList<Command>>("before");
        QTest::addColumn<Command>("command");
        QTest::addColumn<RedisReply>("reply");
        // The length is given because of the embedded NUL; the 14 bytes also hold CR LF, so the
        // reply must be read by its length and not up to a line end.
        const QByteArray binary("line\r\nwith\0nul", 14);
        // 1 << 20 is 1,048,576 bytes, a reply far larger than a single read.
        const QByteArray large(1 << 20, 'x');
        QTest::newRow("status") << QList<Command>{} << Command{"SET", "key", "value"}
                                << RedisReply::status("OK");
        // 41 plus -43 gives -2, which checks a negative integer reply.
        QTest::newRow("integer") << QList<Command>{{"SET", "count", "41"}}
                                 << Command{"INCRBY", "count", "-43"} << RedisReply::number(-2);
        QTest::newRow("bulk") << QList<Command>{{"SET", "key", binary}} << Command{"GET", "key"}
                              << RedisReply::bulk(binary);
        // An empty bulk must stay distinct from nil.
        QTest::newRow("empty bulk")
            << QList<Command>{} << Command{"ECHO", ""} << RedisReply::bulk("");
        QTest::newRow("bulk of a mebibyte")
            << QList<Command>{} << Command{"ECHO", large} << RedisReply::bulk(large);
        QTest::newRow("nil") << QList<Command>{} << Command{"GET", "nothing"} << RedisReply::nil();
        QTest::newRow("array") << QList<Command>{{"RPUSH", "list", "a", "b"}}
                               << Command{"LRANGE", "list", "0", "-1"}
                               << RedisReply::array({RedisReply::bulk("a"), RedisReply::bulk("b")});
        // LRANGE on a list that does not exist gives an empty array, not nil.
        QTest::newRow("empty array")
            << QList<Command>{} << Command{"LRANGE", "list", "0", "-1"} << RedisReply::array({});
        // Redis turns the Lua table into an array: 1 becomes an integer, 'two' a bulk, false a
        // nil, and the inner tables nested arrays, the last one empty.
        QTest::newRow("nested array")
            << QList<Command>{} << Command{"EVAL", "return {1, 'two', false, {3, {}}}", "0"}
            << RedisReply::array(
                   {RedisReply::number(1), RedisReply::bulk("two"), RedisReply::nil(),
                    RedisReply::array({RedisReply::number(3), RedisReply::array({})})});
        // The script returns a status reply, so QUEUED must not come back as a bulk string.
        QTest::newRow("status from a script")
            << QList<Command>{} << Command{"EVAL", "return redis.status_reply('QUEUED')", "0"}
            << RedisReply::status("QUEUED");
        QTest::newRow("error") << QList<Command>{}
                               << Command{"EVAL", "return redis.error_reply('OWNED elsewhere')",
                                          "0"}
                               << RedisReply::error("OWNED elsewhere");
        // Errors the server raises itself come back as Error replies, with the full message text.
        QTest::newRow("wrong type")
            << QList<Command>{{"SET", "key", "value"}} << Command{"LPUSH", "key", "x"}
            << RedisReply::error("WRONGTYPE Operation against a key holding "
                                 "the wrong kind of value");
    }

    void repliesOfEachKind() {
        QFETCH(QList<Command>, before);
        QFETCH(Command, command);
        QFETCH(RedisReply, reply);
        RedisClient client(m_redis.url());
        // Setup steps must not be errors, or the row would check the wrong state.
        for (const Command& step : before)
            QVERIFY(!run(client, step).isError());
        QCOMPARE(run(client, command), reply);
    }

    // Commands given together, or while others wait, come back in their own order, each to its
    // own caller, also when the callers wait for them in another order.
    void pipelinedRepliesKeepTheirOrder() {
        RedisClient client(m_redis.url());
        QList<Command> commands;
        QList<RedisReply> expected;
        // 500 INCR and ECHO pairs in one pipeline; each INCR must read 1 to 500 in turn, and no
        // reply may land on its neighbour.
        for (int i = 1; i <= 500; ++i) {
            commands.append(Command{"INCR", "order"});
            expected.append(RedisReply::number(i));
            commands.append(Command{"ECHO", QByteArray::number(i)});
            expected.append(RedisReply::bulk(QByteArray::number(i)));
        }
        QCOMPARE(waitForTask(client.pipeline(commands)), expected);

        // All three commands start before any is awaited, and they are awaited in reverse. The
        // INCR must still get 501, which is the pipeline's 500 plus one.
        const Command first{"ECHO", "first"};
        const Command second{"INCR", "order"};
        const Command third{"GET", "nothing"};
        QCoro::Task<RedisReply> a = client.command(first);
        QCoro::Task<RedisReply> b = client.command(second);
        QCoro::Task<RedisReply> c = client.command(third);
        QCOMPARE(waitForTask(std::move(c)), RedisReply::nil());
        QCOMPARE(waitForTask(std::move(b)), RedisReply::number(501));
        QCOMPARE(waitForTask(std::move(a)), RedisReply::bulk("first"));
    }

    void subscriptionsDeliverMessages() {
        RedisClient client(m_redis.url());
        RedisSubscriber subscriber(m_redis.url());
        QSignalSpy messages(&subscriber, &RedisSubscriber::message);
        QSignalSpy patternMessages(&subscriber, &RedisSubscriber::patternMessage);
        waitForTask(subscriber.subscribe("lobby"));
        waitForTask(subscriber.psubscribe("game:*"));
        // Confirmed already: at once.
        waitForTask(subscriber.subscribe("lobby"));

        // PUBLISH answers with the number of receivers: one each for the channel and the pattern,
        // and none for a channel nobody listens on.
        QCOMPARE(run(client, {"PUBLISH", "lobby", "hello"}), RedisReply::number(1));
        QCOMPARE(run(client, {"PUBLISH", "game:42", "e2e4"}), RedisReply::number(1));
        QCOMPARE(run(client, {"PUBLISH", "elsewhere", "x"}), RedisReply::number(0));
        // Messages arrive asynchronously, so the spy is polled until it fills.
        QTRY_COMPARE(messages.size(), 1);
        // A message carries the channel and the payload, and a pattern message carries the pattern
        // before them.
        QCOMPARE(messages[0], (QVariantList{QByteArray("lobby"), QByteArray("hello")}));
        QTRY_COMPARE(patternMessages.size(), 1);
        QCOMPARE(patternMessages[0],
                 (QVariantList{QByteArray("game:*"), QByteArray("game:42"), QByteArray("e2e4")}));

        // unsubscribe and punsubscribe return nothing to await, so the server's counts are polled
        // until they reach zero.
        subscriber.unsubscribe("lobby");
        subscriber.punsubscribe("game:*");
        QTRY_COMPARE(run(client, {"PUBSUB", "NUMSUB", "lobby"}),
                     RedisReply::array({RedisReply::bulk("lobby"), RedisReply::number(0)}));
        QTRY_COMPARE(run(client, {"PUBSUB", "NUMPAT"}), RedisReply::number(0));
    }

    // The server dies with commands waiting: they fail, and so do commands while it is away;
    // once it is back, commands work again and the subscriptions are made again by themselves.
    void serverKilledAndBack() {
        // The reply timeout of five minutes makes the blocked command fail from the lost
        // connection, not from a timeout.
        RedisClient client(m_redis.url(),
                           {.connect = std::chrono::seconds(5), .reply = std::chrono::minutes(5)});
        RedisClient observer(m_redis.url());
        // Short reconnect delays, from 10 ms up to 50 ms, let the subscription come back soon
        // after the restart.
        RedisSubscriber subscriber(m_redis.url(), {.connectTimeout = std::chrono::seconds(5),
                                                   .first = std::chrono::milliseconds(10),
                                                   .max = std::chrono::milliseconds(50)});
        QSignalSpy lost(&subscriber, &RedisSubscriber::lost);
        QSignalSpy restored(&subscriber, &RedisSubscriber::restored);
        QSignalSpy messages(&subscriber, &RedisSubscriber::message);
        waitForTask(subscriber.subscribe("lobby"));

        const Command block{"BLPOP", "never", "0"};
        const Command behind{"PING"};
        // BLPOP with timeout 0 on a key that is never filled blocks the connection, and the PING
        // waits behind it.
        QCoro::Task<RedisReply> blocked = client.command(block);
        QCoro::Task<RedisReply> queued = client.command(behind);
        // The kill waits until the server reports the client as blocked, so both commands are
        // still waiting when it dies.
        QTRY_VERIFY(run(observer, {"INFO", "clients"}).text.contains("blocked_clients:1"));
        m_redis.kill();

        const QString where = m_redis.url().displayed();
        const QString failure = failureOf(std::move(blocked));
        // The failure names the lost server's displayed address, and the queued PING fails with
        // exactly the same message.
        QVERIFY2(failure.startsWith(QStringLiteral("connection to ") + where), qPrintable(failure));
        QCOMPARE(failureOf(std::move(queued)), failure);
        // A command given while the server is down fails as well.
        QVERIFY(!failureOf(client.command({"PING"})).isEmpty());
        QTRY_VERIFY(!lost.isEmpty());
        // restored must not fire before the server is back.
        QCOMPARE(restored.size(), 0);

        QVERIFY2(m_redis.restart(), qPrintable(m_redis.error()));
        // The client reconnects on its own for the next command.
        QCOMPARE(run(client, {"PING"}), RedisReply::status("PONG"));
        QTRY_COMPARE(restored.size(), 1);
        // One receiver means the subscriber subscribed to the channel again by itself.
        QCOMPARE(run(client, {"PUBLISH", "lobby", "back"}), RedisReply::number(1));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].at(1).toByteArray(), QByteArray("back"));
    }

    // A server that stops answering fails the commands waiting on it after the reply timeout;
    // the next command is sent on a new connection.
    void serverThatHangs() {
        // A 200 ms reply timeout, which the expected failure message repeats.
        RedisClient client(m_redis.url(), {.connect = std::chrono::seconds(5),
                                           .reply = std::chrono::milliseconds(200)});
        QCOMPARE(run(client, {"PING"}), RedisReply::status("PONG"));
        // The paused server keeps the connection open but does not answer.
        m_redis.pause(true);
        QCOMPARE(failureOf(client.command({"PING"})),
                 QStringLiteral("no reply from %1 within 200 ms").arg(m_redis.url().displayed()));
        m_redis.pause(false);
        // After the pause ends, the next PING must work, which the header comment says happens on
        // a new connection.
        QCOMPARE(run(client, {"PING"}), RedisReply::status("PONG"));
    }

    void commandsWaitingWhenTheClientGoes() {
        auto client = std::make_unique<RedisClient>(m_redis.url());
        const Command block{"BLPOP", "never", "0"};
        QCoro::Task<RedisReply> blocked = client->command(block);
        // Destroying the client while BLPOP waits must fail the waiting task with a message that
        // mentions "closed".
        client.reset();
        QVERIFY(failureOf(std::move(blocked)).contains(QLatin1String("closed")));
    }

    // A peer that answers with something else than the Redis protocol.
    void notRedis() {
        // Port 0 lets the system pick a free port on localhost.
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        connect(&peer, &QTcpServer::newConnection, &peer, [&peer] {
            QTcpSocket* socket = peer.nextPendingConnection();
            // Each connection is answered at once with an HTTP error, without its request being
            // read.
            socket->write("HTTP/1.1 400 Bad Request\r\n\r\n");
        });
        RedisClient client(RedisUrl{QStringLiteral("127.0.0.1"), peer.serverPort()});
        const QString failure = failureOf(client.command({"PING"}));
        QVERIFY2(failure.contains(QLatin1String("not a Redis reply")), qPrintable(failure));
    }

private:
    PrivateRedis m_redis;
};

QTEST_GUILESS_MAIN(RedisClientTest)
#include "redis_client_test.moc"
