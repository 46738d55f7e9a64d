#pragma once

#include <QStringList>
#include <cstdint>

// One opening of the engine library with its functions bound. The files are tried in the order
// given, each bare name beside the App first, by its full path, then through the normal library
// search. A binding belongs to the thread that opened it: each worker opens its own.
struct EngineBinding {
    using SetPositionFn = std::int32_t (*)(const char*);
    using BestMoveFn = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t,
                                        std::int16_t*);
    using AnalyseFn = std::int32_t (*)(const char*, std::int32_t, std::int64_t, const std::int32_t*,
                                       char*, std::int32_t, std::int32_t*, std::int32_t*,
                                       std::int32_t*);

    void* handle = nullptr;
    SetPositionFn setPosition = nullptr;
    BestMoveFn bestMove = nullptr;
    // Null for an engine without analysis; the bot still plays with it.
    AnalyseFn analyse = nullptr;

    // Open and bound when the two functions that play are there; otherwise nothing stays open.
    static EngineBinding open(const QStringList& names);
    bool bound() const { return handle && setPosition && bestMove; }
    void close();
};
