/*
 * Runs the bot's chess engine, loaded from a shared library, on a private thread pool, and keeps
 * per-level running averages of search times. bestMove records an expected duration in
 * m_outstandingMs and runs the position setup and the search on one worker. On completion, in the
 * pool object's thread, it removes that record, updates the averages and calls the reply.
 * expectedWaitMs and hasRoomFor read these records and averages to judge how busy the pool is.
 */
#include "bot/engine_pool.h"

#include "bot/bot_levels.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLibrary>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>

namespace {

constexpr auto libraryName = "libzahak.so";

// Each new measurement weighs a quarter in a level's running averages.
double blend(double average, double sample) {
    // Zero means no sample yet, so the first measurement is taken whole; an average of 100 with a
    // sample of 200 gives 125.
    return average > 0 ? (3 * average + sample) / 4 : sample;
}

} // namespace

qint64 EnginePool::levelBudgetMs(int level) {
    return level >= BotLevels::maxLevel ? 1000 : 90;
}

QStringList EnginePool::searchPaths() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    // Tried in order: beside the program, then the install folder relative to it; the build folder
    // is added only when the program runs from the build tree itself.
    QStringList paths{programDir.filePath(QLatin1String(libraryName)),
                      QDir::cleanPath(programDir.filePath(
                          QStringLiteral(BREVANE_ENGINE_INSTALL_DIR "/") + libraryName))};
    const QString buildDir = QFileInfo(QStringLiteral(BREVANE_BUILD_DIR)).canonicalFilePath();
    if (!buildDir.isEmpty() && programDir.canonicalPath() == buildDir)
        paths
            << QDir(QStringLiteral(BREVANE_ENGINE_BUILD_DIR)).filePath(QLatin1String(libraryName));
    return paths;
}

EnginePool::EnginePool(int threads, const QString& library, QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(std::max(1, threads));
    QStringList errors;
    // A named library is the only candidate; otherwise the first search path that loads wins, and
    // m_loadError stays empty.
    for (const QString& path : library.isEmpty() ? searchPaths() : QStringList{library}) {
        QString error;
        if (load(path, error)) return;
        errors << QStringLiteral("%1: %2").arg(path, error);
    }
    m_loadError = errors.join(QStringLiteral("; "));
}

EnginePool::~EnginePool() {
    // Blocks until running searches end, so no worker is still calling into the engine when the
    // pool is destroyed.
    m_pool.waitForDone();
}

bool EnginePool::load(const QString& path, QString& error) {
    // Only a file that is there: a bare name would send the loader through the system's
    // library search and could load some other copy of the engine.
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("no such file");
        return false;
    }
    // The library stays loaded for the life of the process.
    QLibrary library(path);
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    const auto setPosition = reinterpret_cast<SetPosition>(library.resolve("ZahakSetPosition"));
    const auto bestMove =
        reinterpret_cast<BestMoveAtLevel>(library.resolve("ZahakBestMoveAtLevel"));
    if (!setPosition || !bestMove) {
        error = QStringLiteral("not the engine (its functions are missing)");
        library.unload();
        return false;
    }
    m_setPosition = setPosition;
    m_bestMove = bestMove;
    m_libraryPath = QFileInfo(path).canonicalFilePath();
    return true;
}

qint64 EnginePool::expectedSearchMs(int level, qint64 budgetMs) const {
    level = std::clamp(level, BotLevels::minLevel, BotLevels::maxLevel);
    // Indexed by the level itself, clamped to 1..7 above.
    const double typical = m_typicalMs[static_cast<std::size_t>(level)];
    if (typical <= 0) return budgetMs;
    // A level that stops at its depth or node limit takes about the same time whatever its
    // budget; one that uses its budget takes about the same share of it. Twice either, for the
    // searches that take longer than most.
    const double share = m_typicalShare[static_cast<std::size_t>(level)];
    // Typical 40 ms, share 0.5, budget 90 ms: max(40, 45) = 45, doubled to 90, then clamped to
    // 1..90.
    const double expected = 2 * std::max(typical, share * static_cast<double>(budgetMs));
    return std::clamp<qint64>(std::llround(expected), 1, budgetMs);
}

qint64 EnginePool::expectedWaitMs() const {
    // While fewer searches are outstanding than there are threads, a worker is free and the wait
    // is 0. Otherwise the outstanding expected times are spread over the threads: 4 threads with
    // 100, 100, 200 and 400 ms give 200.
    if (static_cast<int>(m_outstandingMs.size()) < threadCount()) return 0;
    qint64 total = 0;
    for (const qint64 ms : m_outstandingMs)
        total += ms;
    return total / threadCount();
}

bool EnginePool::hasRoomFor(const std::vector<Demand>& games) const {
    if (!isAvailable() || games.empty()) return false;
    if (games.size() == 1) return true;
    qint64 searches = 0;
    qint64 tightest = games.front().allowanceMs;
    for (const Demand& game : games) {
        searches += expectedSearchMs(
            game.level, std::clamp<qint64>(game.allowanceMs, 1, levelBudgetMs(game.level)));
        tightest = std::min(tightest, game.allowanceMs);
    }
    // The expected search time per thread must be at most half the tightest allowance. With two
    // threads and two searches of 90 ms, 90 per thread fits an allowance of 200 ms (90 ≤ 100).
    return searches / threadCount() <= tightest / 2;
}

void EnginePool::bestMove(std::string fen, int level, qint64 budgetMs, Reply reply) {
    if (!isAvailable()) {
        reply(std::nullopt);
        return;
    }
    level = std::clamp(level, BotLevels::minLevel, BotLevels::maxLevel);
    budgetMs = std::clamp<qint64>(budgetMs, 1, levelBudgetMs(level));
    // The returned iterator lets the completion handler erase exactly this entry.
    const auto outstanding =
        m_outstandingMs.insert(m_outstandingMs.end(), expectedSearchMs(level, budgetMs));
    // Copied into locals so that the task captures the function pointers and not the pool.
    const SetPosition setPosition = m_setPosition;
    const BestMoveAtLevel bestMoveAtLevel = m_bestMove;
    // The engine keeps the position per thread, so a worker's set and search belong together.
    QFuture<Outcome> future = QtConcurrent::run(&m_pool, [=]() -> Outcome {
        QElapsedTimer took;
        took.start();
        Outcome outcome;
        std::array<char, 16> out{};
        std::int16_t score = 0;
        // A move is taken only when both engine calls return 0; otherwise the outcome carries no
        // move.
        if (setPosition(fen.c_str()) == 0 &&
            bestMoveAtLevel(level, budgetMs, out.data(), static_cast<std::int32_t>(out.size()),
                            &score) == 0) {
            // Ensures the string ends inside the buffer even if the engine filled all 16 bytes.
            out.back() = '\0';
            outcome.uci = std::string(out.data());
        }
        outcome.tookMs = took.elapsed();
        return outcome;
    });
    // Parented to the pool and deleted later by its own handler, so each search's watcher is freed
    // after it reports.
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, outstanding, level, budgetMs, reply = std::move(reply)] {
                watcher->deleteLater();
                m_outstandingMs.erase(outstanding);
                const Outcome outcome = watcher->result();
                const auto index = static_cast<std::size_t>(level);
                // Times are raised to at least 1 ms, so a level with samples never reads as having
                // none.
                m_typicalMs[index] = blend(
                    m_typicalMs[index], static_cast<double>(std::max<qint64>(1, outcome.tookMs)));
                m_typicalShare[index] =
                    blend(m_typicalShare[index],
                          static_cast<double>(outcome.tookMs) / static_cast<double>(budgetMs));
                reply(outcome.uci);
            });
    watcher->setFuture(future);
}
