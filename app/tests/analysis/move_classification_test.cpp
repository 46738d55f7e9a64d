// The judgement of a move by how much it lowers the mover's expected score.
#include "services/move_classification.h"

#include <QTest>

// Each Q_DECLARE_METATYPE lets QTest data columns hold the type, so addColumn and QFETCH can carry
// it.
Q_DECLARE_METATYPE(PositionScore)
Q_DECLARE_METATYPE(MoveClass)
Q_DECLARE_METATYPE(chess::Color)

class MoveClassificationTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a score with White's expected score from 0 to 1. A level score gives 0.5, and
    // ±500 cp mirror each other around it (0.8631 + 0.1369 = 1). A mate for White gives 1.0, and a
    // finished mate by Black gives 0.0.
    void expectedScore_data() {
        QTest::addColumn<PositionScore>("score");
        QTest::addColumn<double>("expected");
        QTest::newRow("level") << PositionScore::centipawns(0) << 0.5;
        QTest::newRow("White a rook up") << PositionScore::centipawns(500) << 0.8631;
        QTest::newRow("Black a rook up") << PositionScore::centipawns(-500) << 0.1369;
        QTest::newRow("White mates in 7") << PositionScore::mate(chess::White, 7) << 1.0;
        QTest::newRow("Black has mated") << PositionScore::mate(chess::Black, 0) << 0.0;
    }
    void expectedScore() {
        QFETCH(PositionScore, score);
        QFETCH(double, expected);
        // The expected values are rounded to four places, so 1e-4 is the allowed gap; on failure
        // the actual value is printed.
        QVERIFY2(std::abs(whiteExpectedScore(score) - expected) < 1e-4,
                 qPrintable(QString::number(whiteExpectedScore(score))));
    }

    void classifies_data() {
        QTest::addColumn<PositionScore>("before");
        QTest::addColumn<PositionScore>("after");
        QTest::addColumn<chess::Color>("mover");
        QTest::addColumn<MoveClass>("expected");
        // Alias for the static factory so each row fits on one line.
        const auto cp = PositionScore::centipawns;
        // Drops in White's expected score from 0.5: 100 cp 0.091, 120 cp 0.109, 300 cp 0.251,
        // 400 cp 0.313.
        QTest::newRow("nothing lost") << cp(20) << cp(20) << chess::White << MoveClass::Good;
        QTest::newRow("a gain") << cp(0) << cp(300) << chess::White << MoveClass::Good;
        // A 100 cp fall costs White 0.091 and still counts as Good, while 120 cp (0.109) is an
        // Inaccuracy. So the inaccuracy line lies between those two drops.
        QTest::newRow("a pawn: not yet an inaccuracy")
            << cp(0) << cp(-100) << chess::White << MoveClass::Good;
        QTest::newRow("inaccuracy") << cp(0) << cp(-120) << chess::White << MoveClass::Inaccuracy;
        QTest::newRow("mistake") << cp(0) << cp(-300) << chess::White << MoveClass::Mistake;
        QTest::newRow("blunder") << cp(0) << cp(-400) << chess::White << MoveClass::Blunder;
        // White's score rising from 0 to +400 is a 0.313 drop for Black, the same size as White's
        // blunder row.
        QTest::newRow("Black's blunder") << cp(0) << cp(400) << chess::Black << MoveClass::Blunder;
        // Loss is measured from the mover's side, so a swing towards Black costs Black nothing.
        QTest::newRow("Black's gain is White's loss, not Black's")
            << cp(0) << cp(-400) << chess::Black << MoveClass::Good;
        // The same centipawns matter less far from level: +900 to +600 drops 0.064.
        QTest::newRow("a won game stays won")
            << cp(900) << cp(600) << chess::White << MoveClass::Good;
        // From −100 cp White expects about 0.409; a mate against White takes that to 0.
        QTest::newRow("walking into a mate") << cp(-100) << PositionScore::mate(chess::Black, 1)
                                             << chess::White << MoveClass::Blunder;
        QTest::newRow("letting a mate go")
            << PositionScore::mate(chess::White, 2) << cp(0) << chess::White << MoveClass::Blunder;
        // Both mates give Black an expected score of 1.0, so the longer mate loses nothing.
        QTest::newRow("a slower mate is still a mate")
            << PositionScore::mate(chess::Black, 2) << PositionScore::mate(chess::Black, 6)
            << chess::Black << MoveClass::Good;
        QTest::newRow("the mating move")
            << PositionScore::mate(chess::Black, 1) << PositionScore::mate(chess::Black, 0)
            << chess::Black << MoveClass::Good;
        // White already expects 0.0, so nothing White does can lower it further.
        QTest::newRow("lost already: a faster mate costs nothing")
            << PositionScore::mate(chess::Black, 5) << PositionScore::mate(chess::Black, 2)
            << chess::White << MoveClass::Good;
    }
    void classifies() {
        QFETCH(PositionScore, before);
        QFETCH(PositionScore, after);
        QFETCH(chess::Color, mover);
        QFETCH(MoveClass, expected);
        // The mover's colour decides whose expected score is watched for a drop.
        QCOMPARE(classifyMove(before, after, mover), expected);
    }
};

QTEST_APPLESS_MAIN(MoveClassificationTest)
#include "move_classification_test.moc"
