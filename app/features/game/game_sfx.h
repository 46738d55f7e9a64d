#pragma once

#include "features/game/game_controller.h"

#include <QUrl>
#include <memory>

class AudioPlayback;
class SoundPlayer;

// Plays a short sound for every move the game controller announces: one player for moves and one
// for captures, each made on first use, so a capture and a move can overlap while a new sound of
// the same kind restarts its player. Silent when disabled, and whenever the audio fails. The
// low-time warning has a player of its own and its own setting, so it sounds even when move
// sounds are off.
class GameSfx {
public:
    static QUrl moveSound();
    static QUrl captureSound();
    static QUrl lowTimeSound();

    // `audio` is the process-wide playback of the platform; null plays nothing.
    GameSfx(AudioPlayback* audio, bool enabled);
    ~GameSfx();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void play(MoveSoundKind kind);
    void playLowTime();
    // Releases every player.
    void dispose();

private:
    AudioPlayback* m_audio;
    bool m_enabled;
    std::unique_ptr<SoundPlayer> m_movePlayer;
    std::unique_ptr<SoundPlayer> m_capturePlayer;
    std::unique_ptr<SoundPlayer> m_lowTimePlayer;
};
