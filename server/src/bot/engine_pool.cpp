#include "bot/engine_pool.h"

#include "bot/bot_levels.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QLibrary>
#include <QtConcurrent>
#include <algorithm>
#include <array>

EnginePool::EnginePool(int threads, QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(threads);
}

EnginePool::~EnginePool() {
    m_pool.waitForDone();
}

bool EnginePool::isAvailable() {
    if (!m_loadAttempted) {
        m_loadAttempted = true;
        // Beside the service's own binary first, then the system's library search. The library
        // stays loaded for the life of the process.
        const std::array<QString, 2> names = {QCoreApplication::applicationDirPath() +
                                                  QStringLiteral("/libzahak.so"),
                                              QStringLiteral("libzahak.so")};
        for (const QString& name : names) {
            QLibrary library(name);
            if (!library.load()) continue;
            m_setPosition = reinterpret_cast<SetPosition>(library.resolve("ZahakSetPosition"));
            m_bestMove = reinterpret_cast<BestMoveAtLevel>(library.resolve("ZahakBestMoveAtLevel"));
            if (m_setPosition && m_bestMove) break;
            m_setPosition = nullptr;
            m_bestMove = nullptr;
        }
    }
    return m_setPosition && m_bestMove;
}

void EnginePool::bestMove(std::string fen, int level, Reply reply) {
    if (!isAvailable()) {
        reply(std::nullopt);
        return;
    }
    level = std::clamp(level, BotLevels::minLevel, BotLevels::maxLevel);
    const SetPosition setPosition = m_setPosition;
    const BestMoveAtLevel bestMoveAtLevel = m_bestMove;
    // The engine keeps the position per thread, so a worker's set and search belong together.
    QFuture<std::optional<std::string>> future =
        QtConcurrent::run(&m_pool, [=]() -> std::optional<std::string> {
            if (setPosition(fen.c_str()) != 0) return std::nullopt;
            std::array<char, 16> out{};
            std::int16_t score = 0;
            if (bestMoveAtLevel(level, budgetMs, out.data(), static_cast<std::int32_t>(out.size()),
                                &score) != 0)
                return std::nullopt;
            out.back() = '\0';
            return std::string(out.data());
        });
    auto* watcher = new QFutureWatcher<std::optional<std::string>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, reply = std::move(reply)] {
        watcher->deleteLater();
        reply(watcher->result());
    });
    watcher->setFuture(future);
}
