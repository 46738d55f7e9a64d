/*
 * Qt Test cases that pin square numbering and parsing: 0 is a8, 7 is h8, 56 is a1, 63 is h1, index
 * 64 yields no name, and parsing rejects bad files, ranks and short text.
 */
#include "chess/square.h"

#include <QTest>

class SquareTest : public QObject {
    Q_OBJECT
private slots:
    void namesRunFromA8ToH1() {
        QCOMPARE(chess::squareName(0), "a8");
        QCOMPARE(chess::squareName(7), "h8");
        QCOMPARE(chess::squareName(56), "a1");
        QCOMPARE(chess::squareName(63), "h1");
        QCOMPARE(chess::squareName(64), "");
    }

    void parsesOnlyValidNames() {
        // The numbering is counted from a8: e4 lies on row 8−4 = 4, and its file e has index 4, so
        // 4·8 + 4 = 36.
        QCOMPARE(chess::parseSquare("e4"), 36);
        QCOMPARE(chess::parseSquare("a8"), 0);
        QVERIFY(!chess::parseSquare("i1").has_value());
        QVERIFY(!chess::parseSquare("a9").has_value());
        QVERIFY(!chess::parseSquare("e").has_value());
    }
};

QTEST_APPLESS_MAIN(SquareTest)
#include "square_test.moc"
