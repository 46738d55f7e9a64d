#include "plugins/audio_playback_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

using LoadSoundEffect = SoundPlayer* (*)(const QUrl&);

class SilentPlayer final : public SoundPlayer {
public:
    void play() override {}
    void stop() override {}
};

// Where the module is looked for, by name without the platform's prefix and suffix: beside the
// program, in the program's library folder once installed, and, for a program run from the
// build tree (tests, benchmarks), in that tree.
QStringList moduleCandidates() {
    const QString name = QStringLiteral("brevane_sound_effects");
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList candidates{programDir.filePath(name),
                           programDir.filePath(QStringLiteral(BREVANE_SOUND_MODULE_INSTALL_DIR) +
                                               QLatin1Char('/') + name)};
    const QString buildDir = QStringLiteral(BREVANE_BUILD_DIR);
    if (programDir.absolutePath().startsWith(buildDir + QLatin1Char('/')) ||
        programDir.absolutePath() == buildDir)
        candidates << QDir(buildDir).filePath(name);
    return candidates;
}

LoadSoundEffect loadModule() {
    QStringList errors;
    for (const QString& path : moduleCandidates()) {
        QLibrary module(path);
        if (auto load = reinterpret_cast<LoadSoundEffect>(module.resolve("brevaneLoadSoundEffect")))
            return load; // the module stays loaded until the process ends
        errors << module.errorString();
    }
    qWarning("Sounds are off: the sound module did not load (%s)",
             qPrintable(errors.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

std::unique_ptr<SoundPlayer> SoundEffectPlayback::load(const QUrl& source) {
    static const LoadSoundEffect loadSoundEffect = loadModule();
    if (!loadSoundEffect) return std::make_unique<SilentPlayer>();
    return std::unique_ptr<SoundPlayer>(loadSoundEffect(source));
}

void AudioPlaybackPlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideAudioPlayback(std::make_unique<SoundEffectPlayback>());
}
