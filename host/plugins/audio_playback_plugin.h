#pragma once

#include "platform/audio_playback.h"
#include "platform/plugin_registry.h"

// Short sounds through Qt Multimedia's low-latency sound effect player, which lives in a module
// loaded with the first sound (see sound_effects_module.cpp). Without the module every sound is
// silent and one warning says why.
class SoundEffectPlayback final : public AudioPlayback {
public:
    std::unique_ptr<SoundPlayer> load(const QUrl& source) override;
};

class AudioPlaybackPlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("audio_playback"); }
    void registerWith(PluginRegistrar& registrar) override;
};
