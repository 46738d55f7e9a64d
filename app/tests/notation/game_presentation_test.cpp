/*
 * Tests the game screen's text helpers: the clock format, move numbering, and the labels for
 * errors, results, end reasons and connection states. Every label row is checked twice, first in
 * English and then with the Turkish catalogue found among the resources installed as a translator.
 * An empty optional means the helper gives no text, which the rows write as "(none)".
 */
#include "services/game_presentation.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTest>
#include <QTranslator>

// Registers the type so that it can serve as a test data column.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
// The App's compiled Turkish catalogue, wherever its resource prefix puts it.
QString turkishCatalogue() {
    // The whole resource tree is searched, so the catalogue is found under any prefix. When it is
    // missing, the empty path makes translator.load fail in the labels test.
    QDirIterator it(":/", QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("/brevane_tr.qm")) return path;
    }
    return {};
}
} // namespace

class GamePresentationTest : public QObject {
    Q_OBJECT
private slots:
    // Clock format rules: missing time shows "--:--" and negatives clamp to zero. Below one
    // minute, tenths are shown and truncated, so 59999 gives 59.9, not 60.0. From 60000 the format
    // is mm:ss, again truncated, so 3599999 gives 59:59. From one hour it is h:mm:ss with no limit
    // on hours, so 360000000 ms gives 100:00:00.
    void clock_data() {
        QTest::addColumn<std::optional<qint64>>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<qint64>() << "--:--";
        QTest::newRow("negative") << std::optional<qint64>(-5000) << "00:00.0";
        QTest::newRow("zero") << std::optional<qint64>(0) << "00:00.0";
        QTest::newRow("tenths") << std::optional<qint64>(9400) << "00:09.4";
        QTest::newRow("last tenth") << std::optional<qint64>(59999) << "00:59.9";
        QTest::newRow("one minute") << std::optional<qint64>(60000) << "01:00";
        QTest::newRow("minutes") << std::optional<qint64>(245000) << "04:05";
        QTest::newRow("last minute") << std::optional<qint64>(3599000) << "59:59";
        QTest::newRow("almost an hour") << std::optional<qint64>(3599999) << "59:59";
        QTest::newRow("one hour") << std::optional<qint64>(3600000) << "1:00:00";
        QTest::newRow("hours") << std::optional<qint64>(3723000) << "1:02:03";
        QTest::newRow("many hours") << std::optional<qint64>(36000000LL * 10) << "100:00:00";
    }
    void clock() {
        QFETCH(std::optional<qint64>, ms);
        QFETCH(QString, text);
        QCOMPARE(GamePresentation::formatClock(ms), text);
    }

    void numbering() {
        // No moves give no rows.
        QVERIFY(GamePresentation::numberedMoves({}).isEmpty());
        const auto moves = GamePresentation::numberedMoves({"e4", "e5", "Nf3"});
        // Moves pair up as White and Black, so three moves give two rows and the last row has no
        // Black move.
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves[0], (NumberedMove{1, "e4", QString("e5")}));
        QCOMPARE(moves[1], (NumberedMove{2, "Nf3", std::nullopt}));
    }

    void labels_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        // "(none)" in the columns stands for an empty optional.
        QTest::addColumn<QString>("english"); // "(none)" for no text
        QTest::addColumn<QString>("turkish");
        QTest::newRow("error empty") << "error"
                                     << ""
                                     << "(none)"
                                     << "(none)";
        QTest::newRow("error illegal") << "error"
                                       << "illegal_move"
                                       << "That move is not legal"
                                       << "Bu hamle kurallara uygun değil";
        QTest::newRow("error over") << "error"
                                    << "game_over"
                                    << "The game has already finished"
                                    << "Oyun zaten sona erdi";
        QTest::newRow("error rate") << "error"
                                    << "rate_limited"
                                    << "Too many actions, slow down"
                                    << "Çok fazla işlem, biraz yavaşlayın";
        // An unknown error code gets a generic text; only an empty code gives no text.
        QTest::newRow("error other") << "error"
                                     << "boom"
                                     << "Something went wrong"
                                     << "Bir şeyler ters gitti";
        QTest::newRow("result white") << "result"
                                      << "1-0"
                                      << "White wins"
                                      << "Beyaz kazandı";
        QTest::newRow("result black") << "result"
                                      << "0-1"
                                      << "Black wins"
                                      << "Siyah kazandı";
        QTest::newRow("result draw") << "result"
                                     << "1/2-1/2"
                                     << "Draw"
                                     << "Beraberlik";
        // A draw is recognised in both the fraction form and the decimal form.
        QTest::newRow("result draw decimal") << "result"
                                             << "0.5-0.5"
                                             << "Draw"
                                             << "Beraberlik";
        // An empty result still gets a generic text.
        QTest::newRow("result empty") << "result"
                                      << ""
                                      << "Game finished"
                                      << "Oyun tamamlandı";
        QTest::newRow("reason mate") << "reason"
                                     << "checkmate"
                                     << "by checkmate"
                                     << "şah mat ile";
        QTest::newRow("reason resign") << "reason"
                                       << "resign"
                                       << "by resignation"
                                       << "terk ile";
        QTest::newRow("reason resignation") << "reason"
                                            << "resignation"
                                            << "by resignation"
                                            << "terk ile";
        QTest::newRow("reason flag") << "reason"
                                     << "flag"
                                     << "on time"
                                     << "süre bitiminde";
        QTest::newRow("reason time") << "reason"
                                     << "time"
                                     << "on time"
                                     << "süre bitiminde";
        QTest::newRow("reason timeout") << "reason"
                                        << "timeout"
                                        << "on time"
                                        << "süre bitiminde";
        QTest::newRow("reason stalemate") << "reason"
                                          << "stalemate"
                                          << "by stalemate"
                                          << "pat ile";
        QTest::newRow("reason agreed") << "reason"
                                       << "draw_agreed"
                                       << "by agreement"
                                       << "anlaşma ile";
        QTest::newRow("reason agreement") << "reason"
                                          << "agreement"
                                          << "by agreement"
                                          << "anlaşma ile";
        QTest::newRow("reason abort") << "reason"
                                      << "aborted"
                                      << "game aborted"
                                      << "oyun iptal edildi";
        // "draw" is not given a reason text, unlike "draw_agreed" and "agreement".
        QTest::newRow("reason draw") << "reason"
                                     << "draw"
                                     << "(none)"
                                     << "(none)";
        QTest::newRow("connection 0") << "connection"
                                      << "0"
                                      << "Disconnected"
                                      << "Bağlantı kesildi";
        QTest::newRow("connection 1") << "connection"
                                      << "1"
                                      << "Connecting…"
                                      << "Bağlanıyor…";
        QTest::newRow("bot unavailable")
            << "error"
            << "bot_unavailable"
            << "The bot cannot play right now. Try a person or play offline."
            << "Bot şu anda oynayamıyor. Bir kişiyle ya da çevrimdışı oynayın.";
        QTest::newRow("connection 2") << "connection"
                                      << "2"
                                      << "Connected"
                                      << "Bağlandı";
        QTest::newRow("connection 3") << "connection"
                                      << "3"
                                      << "Reconnecting…"
                                      << "Yeniden bağlanılıyor…";
        QTest::newRow("connection 4") << "connection"
                                      << "4"
                                      << "Offline"
                                      << "Bağlantı yok";
        // Any value past 4 is shown as offline.
        QTest::newRow("connection after") << "connection"
                                          << "7"
                                          << "Offline"
                                          << "Bağlantı yok";
    }
    void labels() {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, english);
        QFETCH(QString, turkish);
        // Rebuilding the text on each call makes the lookup happen again, so the same lambda gives
        // English first and Turkish once the translator is installed.
        const auto label = [&]() -> QString {
            std::optional<QString> text;
            if (kind == "error") text = GamePresentation::errorLabel(input);
            if (kind == "result") text = GamePresentation::resultLabel(input);
            if (kind == "reason") text = GamePresentation::reasonLabel(input);
            if (kind == "connection") text = GamePresentation::connectionLabel(input.toInt());
            return text.value_or("(none)");
        };
        QCOMPARE(label(), english);
        QTranslator translator;
        QVERIFY(translator.load(turkishCatalogue()));
        QCoreApplication::installTranslator(&translator);
        const QString translated = label();
        // The translator is removed before the comparison, so a failing row does not leave Turkish
        // active for the rows after it.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated, turkish);
    }

    // A missing reason gives an empty optional, not an empty string.
    void noReasonGivesNoText() { QVERIFY(!GamePresentation::reasonLabel(std::nullopt)); }

    // Any enum is accepted and read by its position, so failed, the fifth value at 4, gives
    // "Offline", and connecting, at 1, gives "Connecting…".
    void connectionLabelTakesTheEnumOrder() {
        enum class State { disconnected, connecting, connected, reconnecting, failed };
        QCOMPARE(GamePresentation::connectionLabel(State::failed), QString("Offline"));
        QCOMPARE(GamePresentation::connectionLabel(State::connecting), QString("Connecting…"));
    }
};

// No window is needed, so a core application runs the slots, and it is the application the
// translator is installed on.
QTEST_GUILESS_MAIN(GamePresentationTest)
#include "game_presentation_test.moc"
