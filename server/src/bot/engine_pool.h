#pragma once

#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The service's bot: libzahak loaded once at run time, each search run on a small pool of
// worker threads so that the event loop never waits for one.
class EnginePool : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(std::optional<std::string> uci)>;

    // The search budget the engine is given for every move.
    static constexpr qint64 budgetMs = 1000;

    explicit EnginePool(int threads = 2, QObject* parent = nullptr);
    ~EnginePool() override;

    // Loads the library on the first call; true when both contract functions were found.
    bool isAvailable();
    // Searches `fen` at `level` (1 to 7) on a worker. `reply` runs on this object's thread with
    // the move in UCI text, or nothing when the engine is missing or fails; never after this
    // object is gone.
    void bestMove(std::string fen, int level, Reply reply);

private:
    using SetPosition = std::int32_t (*)(const char*);
    using BestMoveAtLevel = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t,
                                             std::int16_t*);

    QThreadPool m_pool;
    bool m_loadAttempted = false;
    SetPosition m_setPosition = nullptr;
    BestMoveAtLevel m_bestMove = nullptr;
};
