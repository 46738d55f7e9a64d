/*
 * Loads the engine library from a path and resolves two entry points. answers() then sets the
 * position once per try and collects the distinct best moves. If loading or resolving fails, a
 * pointer stays null, loaded() is false and answers() returns an empty list.
 */
#include "engine_oracle.h"

#include <array>

EngineOracle::EngineOracle(const QString& libraryPath) : m_library(libraryPath) {
    if (!m_library.load()) return;
    m_setPosition = reinterpret_cast<SetPosition>(m_library.resolve("ZahakSetPosition"));
    m_bestMove = reinterpret_cast<BestMoveAtLevel>(m_library.resolve("ZahakBestMoveAtLevel"));
}

QStringList EngineOracle::answers(const QString& fen, int level, int tries) const {
    QStringList moves;
    if (!loaded()) return moves;
    const QByteArray text = fen.toUtf8();
    for (int i = 0; i < tries; ++i) {
        if (m_setPosition(text.constData()) != 0) break;
        std::array<char, 16> out{};
        // The service's budget per move; the levels below the top stop well before it.
        if (m_bestMove(level, 1000, out.data(), static_cast<std::int32_t>(out.size()), nullptr) !=
            0)
            break;
        // Ensures termination even if the engine filled all 16 bytes.
        out.back() = '\0';
        const QString move = QString::fromLatin1(out.data());
        if (!moves.contains(move)) moves.append(move);
    }
    return moves;
}
