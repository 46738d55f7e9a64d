#include "plugins/audio_playback_plugin.h"

#include <QSoundEffect>

namespace {

class SoundEffectPlayer final : public SoundPlayer {
public:
    explicit SoundEffectPlayer(const QUrl& source) { m_effect.setSource(source); }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};

} // namespace

std::unique_ptr<SoundPlayer> SoundEffectPlayback::load(const QUrl& source) {
    return std::make_unique<SoundEffectPlayer>(source);
}

void AudioPlaybackPlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideAudioPlayback(std::make_unique<SoundEffectPlayback>());
}
