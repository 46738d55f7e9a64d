#include "plugins/audio_playback_plugin.h"

#include <QFile>
#include <QTest>

// Qt Multimedia stays out of the process until the first sound is loaded; the module that
// brings it is then found from the build tree.
class AudioPlaybackTest : public QObject {
    Q_OBJECT

    static bool mapped(const QByteArray& library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    }

private slots:
    void multimediaLoadsWithTheFirstSound() {
        if (!QFile::exists(QStringLiteral("/proc/self/maps"))) QSKIP("no /proc/self/maps here");
        SoundEffectPlayback playback;
        QVERIFY(!mapped("libQt6Multimedia"));
        // No sample is read: Qt Multimedia's sample cache crashes at exit when a read it queued
        // has not started before the application object goes, which a test ending at once hits.
        const std::unique_ptr<SoundPlayer> player = playback.load(QUrl());
        QVERIFY(player);
        QVERIFY(mapped("libbrevane_sound_effects"));
        QVERIFY(mapped("libQt6Multimedia"));
        player->play();
        player->stop();
    }
};

QTEST_GUILESS_MAIN(AudioPlaybackTest)
#include "audio_playback_test.moc"
