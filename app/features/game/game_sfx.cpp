#include "features/game/game_sfx.h"

#include "platform/audio_playback.h"

QUrl GameSfx::moveSound() {
    return QUrl(QStringLiteral("qrc:/Brevane/assets/sounds/move.wav"));
}

QUrl GameSfx::captureSound() {
    return QUrl(QStringLiteral("qrc:/Brevane/assets/sounds/capture.wav"));
}

GameSfx::GameSfx(AudioPlayback* audio, bool enabled) : m_audio(audio), m_enabled(enabled) {}

GameSfx::~GameSfx() = default;

void GameSfx::play(MoveSoundKind kind) {
    if (!m_enabled || !m_audio) return;
    const bool capture = kind == MoveSoundKind::capture;
    std::unique_ptr<SoundPlayer>& player = capture ? m_capturePlayer : m_movePlayer;
    try {
        if (!player) player = m_audio->load(capture ? captureSound() : moveSound());
        if (!player) return;
        player->stop();
        player->play();
    } catch (...) {
        // A sound that cannot be played is silence, never a failure.
    }
}

void GameSfx::dispose() {
    m_movePlayer.reset();
    m_capturePlayer.reset();
}
