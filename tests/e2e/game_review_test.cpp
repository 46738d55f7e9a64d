/*
 * Opens a finished game of a guest's history in GameReviewState against a running service, and
 * checks moving through it, copying and saving its PGN and copying the shown position as FEN.
 * ClientFixture signs in a guest and plays fool's mate; HistoryScreenState then lists it, and the
 * first row's id is opened in the review. RecordingClipboard stands in for the system clipboard
 * and keeps every copied text, and fenAfter replays UCI moves on a fresh chess::Game to give the
 * expected FEN.
 */
#include "chess/notation.h"
#include "chess/pgn.h"
#include "features/history/game_review_state.h"
#include "features/history/history_screen_state.h"
#include "platform/clipboard.h"
#include "result_screens_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class RecordingClipboard final : public Clipboard {
public:
    // Keeps every copied text in order, so a test can check both how many copies were made and
    // their content.
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

// Four plies ending in Black's mate, as in the game the fixture plays.
const QStringList kFoolsMate{"f2f3", "e7e5", "g2g4", "d8h4"};

// Moves are applied in order without checks, so the list must be legal from the start position.
QString fenAfter(const QStringList& moves) {
    chess::Game game;
    for (const QString& move : moves)
        game.makeMove(move.toStdString());
    return QString::fromStdString(game.fen());
}

} // namespace

// A game of the history opened on the review board against brevane-server on loopback: its
// moves stepped through, its PGN copied and saved, the shown position copied as FEN.
class GameReviewTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    QString base() const { return baseOf(m_server); }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void historyRowOpensTheGameAndCopiesItsPgn() {
        ClientFixture client(base());
        client.signInAsGuest(newGuest(m_server));
        client.queueFoolsMate();
        HistoryScreenState history;
        history.setSession(client.session.get());
        history.load();
        QTRY_VERIFY_WITH_TIMEOUT(!history.loading(), 10000);
        QCOMPARE(history.errorText(), QString());
        // value(0) on an empty list gives an empty map and so an empty id, which the next check
        // catches.
        const QString id = history.gameRows().value(0).toMap().value("id").toString();
        QVERIFY(!id.isEmpty());

        RecordingClipboard clipboard;
        GameReviewState review;
        review.setClipboard(&clipboard);
        review.setSession(client.session.get());
        QSignalSpy notices(&review, &GameReviewState::notice);
        waitForTask(review.openTask(id));
        QCOMPARE(review.errorText(), QString());
        QVERIFY(review.loaded());
        QCOMPARE(review.moveCount(), 4);
        // It opens at the end, seen from the player's side (the guest was White and got mated).
        QCOMPARE(review.shownPly(), 4);
        QVERIFY(review.boardState().view().checkmate);
        QCOMPARE(review.boardState().view().orientation, chess::White);
        QVERIFY(review.subtitle().contains(QStringLiteral("Loss")));

        review.copyPgn();
        QCOMPARE(clipboard.texts.size(), 1);
        // The copied PGN is parsed back: exactly one game, with the result, the four moves,
        // termination and both player tags.
        const std::string text = clipboard.texts.last().toStdString();
        chess::PgnReader reader(text);
        chess::PgnError error;
        const auto game = reader.next(&error);
        QVERIFY2(game, error.text().c_str());
        QCOMPARE(game->result, std::string("0-1"));
        QCOMPARE(game->game.moves().size(), std::size_t(4));
        QStringList moves;
        for (const chess::Move move : game->game.moves())
            moves << QString::fromStdString(chess::moveToUci(move));
        QCOMPARE(moves, kFoolsMate);
        QCOMPARE(game->tag("Termination"), std::string("normal"));
        QVERIFY(!game->tag("White").empty() && game->tag("White") != "?");
        QVERIFY(game->tag("Black").find("Bot") != std::string::npos ||
                game->tag("Black").find("bot") != std::string::npos);
        QVERIFY(!reader.next());
        // One notice for the copy.
        QCOMPARE(notices.size(), 1);

        // The FEN is the shown position's, not the last one's.
        review.viewBack();
        // Two steps back from ply 4 show the position after two plies, which is no longer mate.
        review.viewBack();
        QCOMPARE(review.shownPly(), 2);
        QVERIFY(!review.boardState().view().checkmate);
        review.copyFen();
        QCOMPARE(clipboard.texts.last(), fenAfter(kFoolsMate.mid(0, 2)));
        review.viewStart();
        QCOMPARE(review.shownPly(), 0);
        // Stepping back at ply 0 stays at 0.
        review.viewBack();
        QCOMPARE(review.shownPly(), 0);
        review.viewEnd();
        QCOMPARE(review.shownPly(), 4);

        // Saved to a file as copied; a folder that is not there gives a notice and no file.
        QTemporaryDir dir;
        const QString path = dir.filePath(review.suggestedFileName());
        QVERIFY(review.suggestedFileName().endsWith(QStringLiteral(".pgn")));
        QVERIFY(review.savePgn(QUrl::fromLocalFile(path)));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file holds exactly the PGN that was copied first.
        QCOMPARE(QString::fromUtf8(saved.readAll()), clipboard.texts.first());
        QVERIFY(!review.savePgn(QUrl::fromLocalFile(dir.filePath("missing/game.pgn"))));
        // A failed save reports through a notice and returns false.
        QCOMPARE(notices.last().value(0).toString(), QStringLiteral("Could not save the file."));
    }

    // Another player's game, or none, is not found; nothing can be copied then.
    void unknownGameShowsTheFailure() {
        ClientFixture client(base());
        client.signInAsGuest(newGuest(m_server));
        RecordingClipboard clipboard;
        GameReviewState review;
        review.setClipboard(&clipboard);
        review.setSession(client.session.get());
        // An id no game has: the review reports the service's 404, stays unloaded, and copying
        // does nothing.
        waitForTask(review.openTask(QStringLiteral("no-such-game")));
        QVERIFY2(review.errorText().startsWith(
                     QStringLiteral("GameHistoryException: me/games/{id} failed: 404")),
                 qPrintable(review.errorText()));
        QVERIFY(!review.loaded());
        review.copyPgn();
        QVERIFY(clipboard.texts.isEmpty());
    }
};

QTEST_MAIN(GameReviewTest)
#include "game_review_test.moc"
