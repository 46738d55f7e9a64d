#include "services/engine_binding.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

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

} // namespace

EngineBinding EngineBinding::open(const QStringList& names) {
    EngineBinding binding;
    for (const QString& path : candidatePaths(names)) {
        binding.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (binding.handle) break;
    }
    if (!binding.handle) return binding;
    binding.setPosition =
        reinterpret_cast<SetPositionFn>(dlsym(binding.handle, "ZahakSetPosition"));
    binding.bestMove = reinterpret_cast<BestMoveFn>(dlsym(binding.handle, "ZahakBestMoveAtLevel"));
    binding.analyse = reinterpret_cast<AnalyseFn>(dlsym(binding.handle, "ZahakAnalyse"));
    if (!binding.bound()) binding.close();
    return binding;
}

void EngineBinding::close() {
    if (handle) dlclose(handle);
    *this = EngineBinding{};
}
