/*
 * Runs engine searches one at a time, each in a worker thread. The process-wide EngineLibrary,
 * used from the main thread, keeps one load attempt and its binding, the library file names and
 * the queue. bestMoveAtLevel puts searchTask on that queue. searchTask fails at once when the
 * library did not load, and otherwise hands search the names, the FEN as UTF-8 and the clamped
 * level. search opens its own binding, calls set-position and best-move, and turns any error code
 * into text, which searchTask rethrows as std::runtime_error.
 */
#include "services/analysis_engine_io.h"

#include "services/engine_binding.h"

#include <QByteArray>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

constexpr std::int64_t kBudget = 1000;
constexpr std::int32_t kMoveCapacity = 16;
constexpr std::int32_t kBufferTooSmall = -4;

// Process-wide; touched on the main thread only.
struct EngineLibrary {
    bool attempted = false;
    EngineBinding binding;
    QStringList names{QStringLiteral("libzahak.so"), QStringLiteral("libzahak.dylib")};
    SingleFlightQueue queue;
};

EngineLibrary& library() {
    static EngineLibrary instance;
    return instance;
}

bool ensureLoaded() {
    EngineLibrary& lib = library();
    // The load is tried only once: after a failure, later calls keep returning false without
    // retrying, even if setLibraryNames changes the names.
    if (!lib.attempted) {
        lib.attempted = true;
        lib.binding = EngineBinding::open(lib.names);
    }
    return lib.binding.bound();
}

struct SearchOutcome {
    QString move;
    QString error; // empty on success
};

// Runs in a worker: binds the library afresh, sets the position and searches.
SearchOutcome search(QStringList names, QByteArray fen, int level) {
    // The worker opens its own binding rather than using the main thread's one, and closes it
    // before returning.
    EngineBinding binding = EngineBinding::open(names);
    if (!binding.bound())
        return {{}, QStringLiteral("Analysis engine is not available on this platform")};

    // calloc zero-fills, and the one extra byte keeps the copied FEN ended by a nul.
    char* fenBuffer = static_cast<char*>(std::calloc(static_cast<size_t>(fen.size()) + 1, 1));
    char* out = static_cast<char*>(std::calloc(kMoveCapacity, 1));
    auto* extra = static_cast<std::int16_t*>(std::calloc(1, sizeof(std::int16_t)));
    SearchOutcome outcome;
    if (!fenBuffer || !out || !extra) {
        outcome.error = QStringLiteral("out of memory");
    } else {
        std::memcpy(fenBuffer, fen.constData(), static_cast<size_t>(fen.size()));
        if (binding.setPosition(fenBuffer) != 0) {
            outcome.error = QStringLiteral("ZahakSetPosition failed");
        } else {
            // The move buffer is kMoveCapacity (16) bytes; the engine's answer for a short buffer
            // is reported by name, and any other nonzero code by number.
            const std::int32_t code = binding.bestMove(level, kBudget, out, kMoveCapacity, extra);
            if (code == kBufferTooSmall)
                outcome.error = QStringLiteral("ZahakBestMoveAtLevel: buffer too small");
            else if (code != 0)
                outcome.error = QStringLiteral("ZahakBestMoveAtLevel failed: %1").arg(code);
            else
                outcome.move =
                    QString::fromUtf8(out, static_cast<qsizetype>(strnlen(out, kMoveCapacity)));
        }
    }
    std::free(out);
    std::free(extra);
    std::free(fenBuffer);
    binding.close();
    return outcome;
}

QCoro::Task<QString> searchTask(QString fen, int level) {
    if (!ensureLoaded()) throw AnalysisEngineUnavailable();
    // The worker gets copies: the names by value, the FEN as bytes and the clamped level, for
    // example 0 becomes 1 and 9 becomes 7.
    const SearchOutcome outcome =
        co_await QtConcurrent::run(search, library().names, fen.toUtf8(), clampSkillLevel(level));
    if (!outcome.error.isEmpty()) throw std::runtime_error(outcome.error.toStdString());
    co_return outcome.move;
}

} // namespace

bool AnalysisEngine::isSupported() {
    return ensureLoaded();
}

bool AnalysisEngine::isAnalysisSupported() {
    return ensureLoaded() && library().binding.analyse;
}

QCoro::Task<QString> AnalysisEngine::bestMoveAtLevel(QString fen, int level) {
    // The lambda owns the FEN, so the queued task does not refer to the caller's string while it
    // waits its turn.
    return library().queue.enqueue<QString>(
        [fen = std::move(fen), level] { return searchTask(fen, level); });
}

void AnalysisEngine::setLibraryNames(QStringList names) {
    library().names = std::move(names);
}

const QStringList& AnalysisEngine::libraryNames() {
    return library().names;
}
