/*
 * Checks the match terms shared by client and service: the rating category on both sides of each
 * boundary in minutes a side, and that every offered time control parses as whole minutes plus
 * seconds.
 */
#include "protocol/match_terms.h"

#include <QTest>

// The rating category is decided by the minutes a side alone; its edges are where the two sides
// would first disagree.
class ProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void ratingCategoryEdges_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("category");
        // Rows come in pairs around each cut: 2 and 3 straddle bullet and blitz, 9 and 10 blitz
        // and rapid, 29 and 30 rapid and classical.
        QTest::newRow("0") << 0 << "bullet";
        QTest::newRow("2") << 2 << "bullet";
        QTest::newRow("3") << 3 << "blitz";
        QTest::newRow("9") << 9 << "blitz";
        QTest::newRow("10") << 10 << "rapid";
        QTest::newRow("29") << 29 << "rapid";
        QTest::newRow("30") << 30 << "classical";
    }

    void ratingCategoryEdges() {
        QFETCH(int, minutes);
        QFETCH(QString, category);
        QCOMPARE(QString::fromLatin1(protocol::ratingCategory(minutes)), category);
    }

    void everyOfferedTimeControlIsMinutesPlusSeconds() {
        for (const std::string_view text : protocol::kTimeControls) {
            const QStringList parts = QString::fromLatin1(text).split('+');
            QCOMPARE(parts.size(), 2);
            bool minutesOk = false, secondsOk = false;
            // toInt gives 0 on failure, so the ok flags are checked as well; minutes must be at
            // least 1, while an increment of 0, as in "1+0", passes.
            QVERIFY(parts[0].toInt(&minutesOk) > 0 && minutesOk);
            QVERIFY(parts[1].toInt(&secondsOk) >= 0 && secondsOk);
        }
        QVERIFY(protocol::isOneOf(protocol::kTimeControls, "3+2"));
        // "4+0" is well formed but not offered, so it must be rejected.
        QVERIFY(!protocol::isOneOf(protocol::kTimeControls, "4+0"));
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "protocol_test.moc"
