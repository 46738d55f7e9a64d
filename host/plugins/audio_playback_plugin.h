#pragma once

#include "platform/audio_playback.h"
#include "platform/plugin_registry.h"

// Short sounds through Qt Multimedia's low-latency sound effect player.
class SoundEffectPlayback final : public AudioPlayback {
public:
    std::unique_ptr<SoundPlayer> load(const QUrl& source) override;
};

class AudioPlaybackPlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("audio_playback"); }
    void registerWith(PluginRegistrar& registrar) override;
};
