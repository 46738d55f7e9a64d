// A process in which the engine library cannot be found.
#include "services/analysis_engine_io.h"
#include "services/game_analysis.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

class AnalysisEngineMissingTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. Names that no library has make each later load attempt
    // fail.
    void initTestCase() {
        AnalysisEngine::setLibraryNames(
            {QStringLiteral("libzahak-absent.so"), QStringLiteral("libzahak-absent.dylib")});
    }

    // Asked twice, so a repeated check gives the same answer as the first one.
    void unsupportedOnEveryCall() {
        QVERIFY(!AnalysisEngine::isSupported());
        QVERIFY(!AnalysisEngine::isSupported());
        QVERIFY(!AnalysisEngine::isAnalysisSupported());
    }

    void gameAnalysisFailsAsUnavailable() {
        GameAnalysis analysis;
        QSignalSpy failed(&analysis, &GameAnalysis::failed);
        // The failure is expected during this call, since the signal is counted right after it
        // without waiting.
        analysis.analyse({}, {QStringLiteral("e2e4")});
        QCOMPARE(failed.size(), 1);
        QCOMPARE(
            failed.first().first().toString(),
            QStringLiteral(
                "AnalysisEngineUnavailable: Analysis engine is not available on this platform"));
        QVERIFY(!analysis.isRunning());
    }

    // Two rounds, each with a fresh engine front, so a failed request does not change how the next
    // one fails.
    void moveRequestsFailAsUnavailable() {
        for (int i = 0; i < 2; ++i) {
            try {
                waitForTask(AnalysisEngine().bestMoveAtLevel(
                    QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"), 3));
                QFAIL("no failure");
            } catch (const AnalysisEngineUnavailable& error) {
                QCOMPARE(error.text(), QStringLiteral("AnalysisEngineUnavailable: Analysis "
                                                      "engine is not available on this platform"));
            }
        }
    }
};

QTEST_GUILESS_MAIN(AnalysisEngineMissingTest)
#include "analysis_engine_missing_test.moc"
