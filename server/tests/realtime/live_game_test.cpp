// The rules of a live game's clocks at its end, with time passed in: no waiting.
#include "realtime/live_game.h"

#include <QTest>

namespace {

// Both sides have moved (White at 1 s, Black at 2 s): White's clock runs from 2 s on.
LiveGame openedGame() {
    LiveGame game(QStringLiteral("g"), *TimeControl::parse(QStringLiteral("3+0")), 1.0,
                  LiveSeat{QStringLiteral("w")}, LiveSeat{QStringLiteral("b")}, 0, 0);
    game.move(chess::White, "e2e4", 1000);
    game.move(chess::Black, "e7e5", 2000);
    return game;
}

} // namespace

class LiveGameTest : public QObject {
    Q_OBJECT

private slots:
    // However a game ends at 9 s, the side to move has used 7 s of its clock, and the clocks
    // stand still from then on.
    void clocksStopWhereTheGameEnded_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("result");
        QTest::newRow("the side to move resigns") << "white resigns"
                                                  << "0-1";
        QTest::newRow("the waiting side resigns") << "black resigns"
                                                  << "1-0";
        QTest::newRow("a draw agreed") << "draw"
                                       << "1/2-1/2";
        QTest::newRow("called off by the service") << "abandon"
                                                   << "*";
    }
    void clocksStopWhereTheGameEnded() {
        QFETCH(QString, ending);
        QFETCH(QString, result);
        LiveGame game = openedGame();
        if (ending == QLatin1String("white resigns")) {
            game.resign(chess::White, 9000);
        } else if (ending == QLatin1String("black resigns")) {
            game.resign(chess::Black, 9000);
        } else if (ending == QLatin1String("draw")) {
            QCOMPARE(game.offerDraw(chess::Black, 5000), LiveGame::DrawOffer::offered);
            QVERIFY(game.acceptDraw(chess::White, 9000));
        } else {
            game.abandon(9000);
        }
        QCOMPARE(game.result(), result);
        for (const qint64 later : {9000, 60000}) {
            const RtWire::Json state = game.stateJson(later);
            QCOMPARE(state["cw"].get<qint64>(), 173000);
            QCOMPARE(state["cb"].get<qint64>(), 180000);
        }
    }
};

QTEST_GUILESS_MAIN(LiveGameTest)
#include "live_game_test.moc"
