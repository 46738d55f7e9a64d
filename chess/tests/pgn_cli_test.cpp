// chess-cli pgn and pgn-fen, run as a user runs them.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each row starts the chess-cli binary found at CHESS_CLI, with a temporary games.pgn file, and
// compares the exit code, the exact standard output bytes and the standard error text.
class PgnCliTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QStringList>("args"); // "%1" stands for the PGN file, "%D" its folder
        QTest::addColumn<QByteArray>("file");  // null: no file there
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("err");
        // The first game ends in mate without a mate mark. The second starts from a FEN tag and
        // has a comment after castling.
        const QByteArray twoGames = "[White \"Ann\"]\n[Black \"Bo\"]\n[Result \"0-1\"]\n"
                                    "1. f3 e5 2. g4 Qh4 0-1\n\n"
                                    "[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n"
                                    "1. O-O {castles} Kd7 *\n";
        // On export the first game gains unknown Event, Site, Date and Round tags and the mate
        // mark "#" on Qh4.
        const QByteArray firstExport = "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n"
                                       "[Round \"?\"]\n[White \"Ann\"]\n[Black \"Bo\"]\n"
                                       "[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n";
        // The second game gets FEN and SetUp tags, and Black's reply after the comment carries its
        // own "1..." number.
        const QByteArray secondExport =
            "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n"
            "[Black \"?\"]\n[Result \"*\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n"
            "[SetUp \"1\"]\n\n1. O-O {castles} 1... Kd7 *\n";
        // The final position of each game, one FEN per line.
        const QByteArray fens = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n"
                                "8/3k4/8/8/8/8/8/5RK1 w - - 2 2\n";
        const QByteArray broken =
            twoGames.left(twoGames.indexOf("\n\n") + 2) + "[Event \"2\"]\n1. e4 e5 2. Ke3 *\n";

        // The two exported games are separated by one blank line.
        QTest::newRow("pgn") << QStringList{"pgn", "%1"} << twoGames << 0
                             << firstExport + "\n" + secondExport << QString();
        QTest::newRow("pgn-fen") << QStringList{"pgn-fen", "%1"} << twoGames << 0 << fens
                                 << QString();
        // An empty file is no error: status 0 and no output.
        QTest::newRow("empty file")
            << QStringList{"pgn", "%1"} << QByteArray("") << 0 << QByteArray() << QString();
        // A bad game gives status 1, and the games before it are still written out.
        QTest::newRow("pgn, broken second game")
            << QStringList{"pgn", "%1"} << broken << 1 << firstExport
            << "chess-cli: %1: line 7: illegal move Ke3\n";
        QTest::newRow("pgn-fen, broken second game")
            << QStringList{"pgn-fen", "%1"} << broken << 1 << fens.left(fens.indexOf('\n') + 1)
            << "chess-cli: %1: line 7: illegal move Ke3\n";
        QTest::newRow("broken first game")
            << QStringList{"pgn", "%1"} << QByteArray("1. e4 {open") << 1 << QByteArray()
            << "chess-cli: %1: line 1: unterminated comment\n";
        // Status 2 means the input could not be read, whether it is missing or a folder, or the
        // arguments were wrong.
        QTest::newRow("no such file") << QStringList{"pgn", "%1"} << QByteArray() << 2
                                      << QByteArray() << "chess-cli: cannot read %1\n";
        QTest::newRow("a folder") << QStringList{"pgn", "%D"} << QByteArray() << 2 << QByteArray()
                                  << "chess-cli: cannot read %D\n";
        QTest::newRow("no file named")
            << QStringList{"pgn-fen"} << twoGames << 2 << QByteArray() << "usage:";
        QTest::newRow("two files named")
            << QStringList{"pgn", "%1", "%1"} << twoGames << 2 << QByteArray() << "usage:";
    }
    void answers() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("games.pgn");
        // A null QByteArray creates no file; the empty row passes a non-null empty array, so an
        // empty file is written.
        if (!file.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        // Placeholders in the arguments become the real file path and folder path.
        for (QString& arg : args)
            arg.replace("%1", path).replace("%D", dir.path());

        QProcess cli;
        cli.start(QStringLiteral(CHESS_CLI), args);
        // Waits at most 30 seconds; a hung or crashed binary fails the row here.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        const QString stderrText = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), status);
        QCOMPARE(cli.readAllStandardOutput(), out);
        // Usage text is matched only by its start, with the full text shown on failure; other rows
        // must match exactly after the same placeholders are replaced.
        if (err.startsWith("usage:"))
            QVERIFY2(stderrText.startsWith(err), qPrintable(stderrText));
        else
            QCOMPARE(stderrText, QString(err).replace("%1", path).replace("%D", dir.path()));
    }
};

// The test creates a core application without a GUI, and QProcess runs under it.
QTEST_GUILESS_MAIN(PgnCliTest)
#include "pgn_cli_test.moc"
