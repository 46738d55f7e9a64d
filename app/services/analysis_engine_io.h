#pragma once

#include "services/analysis_engine_types.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

// The program's front to the offline engine library. The library is looked for once per process
// ("libzahak.so", then "libzahak.dylib"), first in the App's own folder, where our builds put it,
// then through the normal library search. Searches run one at a time, process-wide,
// each in a worker thread, so the interface never waits for the engine.
class AnalysisEngine {
public:
    // Loads the engine on the first call; true when both functions are bound.
    static bool isSupported();
    // Loads the engine on the first call; true when it also analyses positions (ZahakAnalyse).
    static bool isAnalysisSupported();

    // The engine's move for `fen` in UCI text, searched at `level` limited to 1–7. Fails with
    // AnalysisEngineUnavailable without an engine, and with std::runtime_error when the engine
    // refuses the position or the search.
    QCoro::Task<QString> bestMoveAtLevel(QString fen, int level);

    // The file names tried, in order. Only a test replaces them, before the first load.
    static void setLibraryNames(QStringList names);
    static const QStringList& libraryNames();
};
