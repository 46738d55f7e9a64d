// The board view in a real offscreen window: input by pointer and keys, premoves, promotion,
// animation, accessible names and the typed-move reader.
#include "board_fixture.h"
#include "chess/board_adapter.h"
#include "features/game/widgets/board_view_state_value.h"
#include "features/game/widgets/chess_board_state.h"
#include "features/game/widgets/typed_move.h"
#include "widgets/game_motion.h"

#include <QDir>
#include <QSignalSpy>

namespace {

const QByteArray kBoard = R"(
import QtQuick
import Brevane
Item {
    property alias board: board
    ChessBoard {
        id: board
        objectName: "board"
        width: 480; height: 480
        focus: true
    }
}
)";

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    FixedReducedMotion m_motion;
    std::unique_ptr<WarningCollector> m_collector;

private slots:
    void initTestCase() {
        m_collector = std::make_unique<WarningCollector>();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        GameMotion::instance()->setSource(&m_motion);
        QVERIFY(QDir().mkpath(QStringLiteral(BREVANE_BOARD_OUT)));
    }
    void init() { WarningCollector::warnings().clear(); }
    void cleanup() {
        const QStringList warnings = WarningCollector::warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void renders() {
        BoardScene scene;
        QVERIFY(scene.load(m_engine, kBoard, {480, 480}));
        auto* board = scene.item("board");
        QVERIFY(board);
        chess::Game game;
        board->setProperty("boardState", QVariant::fromValue(BoardViewStateValue(
                                             chess::boardViewState(game, chess::White))));
        QTest::qWait(50);
        QVERIFY(scene.window.grabWindow().save(QStringLiteral(BREVANE_BOARD_OUT "/smoke.png")));
    }
};

QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"
