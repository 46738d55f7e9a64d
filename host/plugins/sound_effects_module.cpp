// The part of audio playback that needs Qt Multimedia, in a module of its own. Qt Multimedia
// brings the sound server's client and a dozen codec libraries with it; the host loads this
// module when the first sound is asked for, so a start that plays nothing keeps none of them in
// memory.
#include "platform/audio_playback.h"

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

// Made here, deleted by the host through the virtual destructor.
extern "C" Q_DECL_EXPORT SoundPlayer* brevaneLoadSoundEffect(const QUrl& source) {
    return new SoundEffectPlayer(source);
}
