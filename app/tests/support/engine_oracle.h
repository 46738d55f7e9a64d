#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The engine library itself, asked what it plays: the yardstick for the service's bot. Levels
// below the top pick among near-best moves at random, so a reply counts as the engine's when one
// of a few searches of the same position at the same level gives it.
class EngineOracle {
public:
    explicit EngineOracle(const QString& libraryPath) : m_library(libraryPath) {
        if (!m_library.load()) return;
        m_setPosition = reinterpret_cast<SetPosition>(m_library.resolve("ZahakSetPosition"));
        m_bestMove = reinterpret_cast<BestMoveAtLevel>(m_library.resolve("ZahakBestMoveAtLevel"));
    }

    bool loaded() const { return m_setPosition && m_bestMove; }
    QString loadError() const { return m_library.errorString(); }

    // The moves the engine gave in `tries` searches of `fen` at `level` within `budgetMs` each,
    // in the order they first came.
    QStringList answers(const QString& fen, int level, qint64 budgetMs, int tries) const {
        QStringList moves;
        if (!loaded()) return moves;
        const QByteArray text = fen.toUtf8();
        for (int i = 0; i < tries; ++i) {
            if (m_setPosition(text.constData()) != 0) break;
            std::array<char, 16> out{};
            if (m_bestMove(level, budgetMs, out.data(), static_cast<std::int32_t>(out.size()),
                           nullptr) != 0)
                break;
            out.back() = '\0';
            const QString move = QString::fromLatin1(out.data());
            if (!moves.contains(move)) moves.append(move);
        }
        return moves;
    }

private:
    using SetPosition = std::int32_t (*)(const char*);
    using BestMoveAtLevel = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t,
                                             std::int16_t*);
    QLibrary m_library;
    SetPosition m_setPosition = nullptr;
    BestMoveAtLevel m_bestMove = nullptr;
};
