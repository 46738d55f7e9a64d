#pragma once

#include <QUrl>
#include <memory>

// One loaded short sound, ready to be played with low latency.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// Audio playback of short sound assets.
class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    virtual std::unique_ptr<SoundPlayer> load(const QUrl& source) = 0;
};
