#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <cstdint>

// The engine library itself, asked what it plays: the yardstick for the service's bot. Levels
// below the top pick among near-best moves at random, so a reply counts as the engine's when one
// of a few searches of the same position at the same level gives it.
class EngineOracle {
public:
    explicit EngineOracle(const QString& libraryPath);

    bool loaded() const { return m_setPosition && m_bestMove; }
    QString loadError() const { return m_library.errorString(); }
    // The moves the engine gave in `tries` searches of `fen` at `level`.
    QStringList answers(const QString& fen, int level, int tries) const;

private:
    using SetPosition = std::int32_t (*)(const char*);
    using BestMoveAtLevel = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t,
                                             std::int16_t*);
    QLibrary m_library;
    SetPosition m_setPosition = nullptr;
    BestMoveAtLevel m_bestMove = nullptr;
};
