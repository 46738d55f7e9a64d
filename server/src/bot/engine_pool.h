#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

// The service's bot: libzahak loaded once at start, each search run on a pool of worker threads
// so that the event loop never waits for one. The pool knows how long the searches it has been
// given will take, so that the bot can plan its moves and the games it takes on.
class EnginePool : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(std::optional<std::string> uci)>;
    // One game the bot plays: its level and the time it may spend on a move.
    struct Demand {
        int level = 1;
        qint64 allowanceMs = 0;
    };

    // The longest search a level is given: the full engine (level 7) a second, the others the
    // time cap the engine holds them to.
    static qint64 levelBudgetMs(int level);
    // Where the library is looked for when no path is given, in order: beside the program, in
    // the installed library folder, and in the build tree's engine folder when the program runs
    // from its build tree.
    static QStringList searchPaths();

    // Loads `library`, or else the first of searchPaths() that holds the engine.
    explicit EnginePool(int threads, const QString& library = {}, QObject* parent = nullptr);
    ~EnginePool() override;

    bool isAvailable() const { return m_setPosition && m_bestMove; }
    // Why the engine is missing (each path tried with its error); empty when it is loaded.
    const QString& loadError() const { return m_loadError; }
    const QString& libraryPath() const { return m_libraryPath; }
    int threadCount() const { return m_pool.maxThreadCount(); }

    // How long a search at `level` given `budgetMs` is expected to take: the budget, or less for
    // a level that has been seen to answer sooner.
    qint64 expectedSearchMs(int level, qint64 budgetMs) const;
    // How long a search asked for now would wait for a worker.
    qint64 expectedWaitMs() const;
    // Whether the workers can answer in every one of `games` in time: when all of them ask for
    // a search at once, the waits still leave each game half its allowance to think. One game
    // alone always fits. False without the engine.
    bool hasRoomFor(const std::vector<Demand>& games) const;

    // Searches `fen` at `level` (1 to 7) within `budgetMs` on a worker. `reply` runs on this
    // object's thread with the move in UCI text, or nothing when the engine is missing or fails;
    // never after this object is gone.
    void bestMove(std::string fen, int level, qint64 budgetMs, Reply reply);

private:
    using SetPosition = std::int32_t (*)(const char*);
    using BestMoveAtLevel = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t,
                                             std::int16_t*);
    struct Outcome {
        std::optional<std::string> uci;
        qint64 tookMs = 0;
    };

    bool load(const QString& path, QString& error);

    QThreadPool m_pool;
    SetPosition m_setPosition = nullptr;
    BestMoveAtLevel m_bestMove = nullptr;
    QString m_libraryPath;
    QString m_loadError;
    // The expected duration of every search given to the workers and not answered yet.
    std::list<qint64> m_outstandingMs;
    // Running averages per level of how long a search took and of the share of its budget that
    // it used; nothing known before a level's first search.
    std::array<double, 8> m_typicalMs{};
    std::array<double, 8> m_typicalShare{};
};
