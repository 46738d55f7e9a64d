/*
 * Checks the header lists that ApiHeaders::json and ApiHeaders::auth build: headerSets_data pairs
 * each built list with the list expected, and headerSets fetches each row and compares the two.
 */
#include "core/api_headers.h"

#include <QTest>

using Headers = HeaderList;
// HeaderList must be declared as a metatype so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Headers)

class ApiHeadersTest : public QObject {
    Q_OBJECT
private slots:
    void headerSets_data() {
        QTest::addColumn<Headers>("actual");
        QTest::addColumn<Headers>("expected");
        const std::pair<QByteArray, QByteArray> type{"Content-Type", "application/json"};
        const std::pair<QByteArray, QByteArray> client{"X-Brevane-Client", "brevane-quillan"};
        // Order is part of the comparison: Content-Type, then the client header, then
        // Authorization; json adds no Authorization for an empty token, while auth always adds it,
        // leaving 'Bearer ' with nothing after.
        QTest::newRow("json without token") << ApiHeaders::json() << Headers{type, client};
        QTest::newRow("json with empty token")
            << ApiHeaders::json(QString()) << Headers{type, client};
        QTest::newRow("json with token") << ApiHeaders::json(QStringLiteral("t0k"))
                                         << Headers{type, client, {"Authorization", "Bearer t0k"}};
        QTest::newRow("auth with token") << ApiHeaders::auth(QStringLiteral("t0k"))
                                         << Headers{client, {"Authorization", "Bearer t0k"}};
        QTest::newRow("auth with empty token")
            << ApiHeaders::auth(QString()) << Headers{client, {"Authorization", "Bearer "}};
    }

    void headerSets() {
        QFETCH(Headers, actual);
        QFETCH(Headers, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(ApiHeadersTest)
#include "api_headers_test.moc"
