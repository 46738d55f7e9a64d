// Who wins when a flag falls: the flagging side loses unless its opponent could not mate by any
// series of legal moves.
#include "realtime/mating_material.h"

#include <QTest>

// Each row gives a position, the side whose flag fell and the expected result. The test works the
// result out from couldCheckmate() for the other side and compares the two.
class MatingMaterialTest : public QObject {
    Q_OBJECT

private slots:
    // In every FEN the side to move is the side that flagged.
    void resultWhenAFlagFalls_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("flagged");
        QTest::addColumn<QString>("result");
        // One placement serves two rows. %1 fills in the side to move, which is also the flagged
        // side.
        const QString knightPawn = "8/8/4k3/8/3p4/8/2N5/4K3 %1 - - 0 1";
        // Black flags here, and White's knight with its king could still mate, so White wins.
        QTest::newRow("K+N v K+P, the pawn's side flags: the knight can mate")
            << knightPawn.arg("b") << "b"
            << "1-0";
        QTest::newRow("K+N v K+P, the knight's side flags: the pawn can mate")
            << knightPawn.arg("w") << "w"
            << "0-1";
        QTest::newRow("K+N v K: a knight alone cannot mate a bare king")
            << "8/8/4k3/8/8/8/2N5/4K3 b - - 0 1"
            << "b"
            << "1/2-1/2";
        // The bishop's side wins, because the black pawn can block its own king's flight squares.
        QTest::newRow("K+B v K+P: the pawn can hem its king in")
            << "8/8/4k3/8/3p4/8/2B5/4K3 b - - 0 1"
            << "b"
            << "1-0";
        QTest::newRow("K+B v K+B of the same colour") << "8/8/4k3/3b4/8/8/2B5/4K3 b - - 0 1"
                                                      << "b"
                                                      << "1/2-1/2";
        QTest::newRow("K+B v K+B of the other colour") << "8/8/4k3/2b5/8/8/2B5/4K3 b - - 0 1"
                                                       << "b"
                                                       << "1-0";
        QTest::newRow("K+N v K+Q: a queen never lets a lone knight mate")
            << "8/8/4k3/8/3q4/8/8/N3K3 b - - 0 1"
            << "b"
            << "1/2-1/2";
        QTest::newRow("K+N v K+R: the rook can hem its king in")
            << "8/8/4k3/8/3r4/8/8/N3K3 b - - 0 1"
            << "b"
            << "1-0";
        QTest::newRow("K+B v K+R: the rook steps into the bishop's line")
            << "8/8/4k3/8/3r4/8/8/B3K3 b - - 0 1"
            << "b"
            << "1/2-1/2";
        // The rook's side can mate a bare king, so the bare king's flag loses.
        QTest::newRow("K v K+R, the bare king flags") << "8/8/4k3/8/3r4/8/8/4K3 w - - 0 1"
                                                      << "w"
                                                      << "0-1";
        // A bare king can never mate, so a rook side that flags still draws.
        QTest::newRow("K v K+R, the rook's side flags") << "8/8/4k3/8/3r4/8/8/4K3 b - - 0 1"
                                                        << "b"
                                                        << "1/2-1/2";
        QTest::newRow("K+N+N v K") << "8/8/4k3/8/8/8/2N5/1N2K3 b - - 0 1"
                                   << "b"
                                   << "1-0";
        // Both bishops stand on squares of one colour.
        QTest::newRow("K+B+B of one colour v K") << "8/8/4k3/8/B7/8/2B5/4K3 b - - 0 1"
                                                 << "b"
                                                 << "1/2-1/2";
        // King, knight and bishop can mate the queen's side, so White's flag loses.
        QTest::newRow("K+Q v K+N+B, the queen's side flags") << "8/8/4k3/2bn4/8/8/8/3QK3 w - - 0 1"
                                                             << "w"
                                                             << "0-1";
    }
    // The row's expected result is compared with the one worked out from the position.
    void resultWhenAFlagFalls() {
        QFETCH(QString, fen);
        QFETCH(QString, flagged);
        QFETCH(QString, result);
        // The row fails here if the FEN does not parse.
        const auto position = chess::Position::fromFen(fen.toStdString());
        QVERIFY(position);
        // Any value other than "w" is taken as Black.
        const chess::Color loser = flagged == "w" ? chess::White : chess::Black;
        // ~loser is the opponent of the flagged side. If it cannot mate, the game is a draw;
        // otherwise the flagged side loses. Example: in "K v K+R, the rook's side flags", White
        // holds only a king, so the result is "1/2-1/2".
        const QString outcome = !couldCheckmate(*position, ~loser) ? "1/2-1/2"
                                : loser == chess::White            ? "0-1"
                                                                   : "1-0";
        QCOMPARE(outcome, result);
    }
};

QTEST_GUILESS_MAIN(MatingMaterialTest)
#include "mating_material_test.moc"
