#include "services/analysis_engine_io.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

using SetPositionFn = std::int32_t (*)(const char*);
using BestMoveFn = std::int32_t (*)(std::int32_t, std::int64_t, char*, std::int32_t, std::int16_t*);

constexpr std::int64_t kBudget = 1000;
constexpr std::int32_t kMoveCapacity = 16;
constexpr std::int32_t kBufferTooSmall = -4;

// The folder this library was loaded from, found through one of its own functions.
QString appFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&appFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Each bare name is tried beside the App first, by its full path, then through the normal
// search. The run path alone is not enough: a loader that wraps dlopen (AddressSanitizer's
// does) makes the search use the wrapper's run path instead of the App's.
QStringList candidatePaths(const QStringList& names) {
    const QString folder = appFolder();
    QStringList paths;
    for (const QString& name : names) {
        if (!folder.isEmpty() && !name.contains(QLatin1Char('/')))
            paths.append(folder + QLatin1Char('/') + name);
        paths.append(name);
    }
    return paths;
}

// One opening of the library with both functions bound.
struct Binding {
    void* handle = nullptr;
    SetPositionFn setPosition = nullptr;
    BestMoveFn bestMove = nullptr;

    static Binding open(const QStringList& names) {
        Binding binding;
        for (const QString& path : candidatePaths(names)) {
            binding.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (binding.handle) break;
        }
        if (!binding.handle) return binding;
        binding.setPosition =
            reinterpret_cast<SetPositionFn>(dlsym(binding.handle, "ZahakSetPosition"));
        binding.bestMove =
            reinterpret_cast<BestMoveFn>(dlsym(binding.handle, "ZahakBestMoveAtLevel"));
        if (!binding.bound()) binding.close();
        return binding;
    }
    bool bound() const { return handle && setPosition && bestMove; }
    void close() {
        if (handle) dlclose(handle);
        *this = Binding{};
    }
};

// Process-wide; touched on the main thread only.
struct EngineLibrary {
    bool attempted = false;
    Binding binding;
    QStringList names{QStringLiteral("libzahak.so"), QStringLiteral("libzahak.dylib")};
    SingleFlightQueue queue;
};

EngineLibrary& library() {
    static EngineLibrary instance;
    return instance;
}

bool ensureLoaded() {
    EngineLibrary& lib = library();
    if (!lib.attempted) {
        lib.attempted = true;
        lib.binding = Binding::open(lib.names);
    }
    return lib.binding.bound();
}

struct SearchOutcome {
    QString move;
    QString error; // empty on success
};

// Runs in a worker: binds the library afresh, sets the position and searches.
SearchOutcome search(QStringList names, QByteArray fen, int level) {
    Binding binding = Binding::open(names);
    if (!binding.bound())
        return {{}, QStringLiteral("Analysis engine is not available on this platform")};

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
    const SearchOutcome outcome =
        co_await QtConcurrent::run(search, library().names, fen.toUtf8(), clampSkillLevel(level));
    if (!outcome.error.isEmpty()) throw std::runtime_error(outcome.error.toStdString());
    co_return outcome.move;
}

} // namespace

bool AnalysisEngine::isSupported() {
    return ensureLoaded();
}

QCoro::Task<QString> AnalysisEngine::bestMoveAtLevel(QString fen, int level) {
    return library().queue.enqueue<QString>(
        [fen = std::move(fen), level] { return searchTask(fen, level); });
}

void AnalysisEngine::setLibraryNames(QStringList names) {
    library().names = std::move(names);
}

const QStringList& AnalysisEngine::libraryNames() {
    return library().names;
}
