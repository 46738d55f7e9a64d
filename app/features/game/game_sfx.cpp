/*
 * Maps each sound kind to a resource and plays it through a player that is loaded lazily. The play
 * and playLowTime calls pick a player, and restart loads it on first use, then stops and replays
 * it.
 */
#include "features/game/game_sfx.h"

#include "platform/audio_playback.h"

QUrl GameSfx::moveSound() {
    return QUrl(QStringLiteral("qrc:/Brevane/assets/sounds/move.wav"));
}

QUrl GameSfx::captureSound() {
    return QUrl(QStringLiteral("qrc:/Brevane/assets/sounds/capture.wav"));
}

QUrl GameSfx::lowTimeSound() {
    return QUrl(QStringLiteral("qrc:/Brevane/assets/sounds/low_time.wav"));
}

namespace {

// If a load fails, the player stays null, so the next call tries to load it again; any exception
// from load, stop or play is swallowed.
void restart(AudioPlayback* audio, std::unique_ptr<SoundPlayer>& player, const QUrl& sound) {
    try {
        if (!player) player = audio->load(sound);
        if (!player) return;
        player->stop();
        player->play();
    } catch (...) {
        // A sound that cannot be played is silence, never a failure.
    }
}

} // namespace

GameSfx::GameSfx(AudioPlayback* audio, bool enabled) : m_audio(audio), m_enabled(enabled) {}

GameSfx::~GameSfx() = default;

void GameSfx::play(MoveSoundKind kind) {
    if (!m_enabled || !m_audio) return;
    const bool capture = kind == MoveSoundKind::capture;
    restart(m_audio, capture ? m_capturePlayer : m_movePlayer,
            capture ? captureSound() : moveSound());
}

// Does not check m_enabled, so the low-time warning still sounds when move sounds are turned off.
void GameSfx::playLowTime() {
    if (m_audio) restart(m_audio, m_lowTimePlayer, lowTimeSound());
}

void GameSfx::dispose() {
    m_movePlayer.reset();
    m_capturePlayer.reset();
    m_lowTimePlayer.reset();
}
