// The game's small services: reports against a service on loopback, sounds over a recording
// audio back end, the quick-chat labels and the bot's voice.
#include "features/game/bot_difficulty.h"
#include "features/game/bot_persona.h"
#include "features/game/bot_voice.h"
#include "features/game/game_sfx.h"
#include "features/game/quick_chat.h"
#include "features/game/report_service.h"
#include "platform/audio_playback.h"
#include "support/wait_for.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Records what the sounds do; the players are the audio back end's, not the game's.
class RecordingAudio final : public AudioPlayback {
public:
    // Every load, play and stop, in call order, as the verb and a file name, so one comparison can
    // check the whole sequence.
    QStringList log;
    // Each call makes a fresh Player named by the URL's file name alone, so the log reads "load
    // capture.wav" whatever folder the source sits in.
    std::unique_ptr<SoundPlayer> load(const QUrl& source) override {
        log.append(QStringLiteral("load ") + source.fileName());
        return std::make_unique<Player>(this, source.fileName());
    }

private:
    // Writes into the owning RecordingAudio's log through a raw pointer, so that RecordingAudio
    // must outlive every player it hands out.
    class Player final : public SoundPlayer {
    public:
        Player(RecordingAudio* audio, QString name) : m_audio(audio), m_name(std::move(name)) {}
        void play() override { m_audio->log.append(QStringLiteral("play ") + m_name); }
        void stop() override { m_audio->log.append(QStringLiteral("stop ") + m_name); }

    private:
        RecordingAudio* m_audio;
        QString m_name;
    };
};

// An HTTP server on a loopback port that answers POST /api/v1/reports with the status and reply
// set on it, and keeps the last request's JSON body and Authorization header for the test to
// check.
class ReportServer {
public:
    ReportServer() {
        // The handler captures this and writes into this object's fields, so the fields hold
        // whatever the latest request sent.
        server.route("/api/v1/reports", QHttpServerRequest::Method::Post,
                     [this](const QHttpServerRequest& request) {
                         body = QJsonDocument::fromJson(request.body()).object();
                         authorization = request.value("Authorization");
                         // Reply and status are read when the request arrives, so a test may
                         // change them after construction and before it submits, as
                         // refusedReportFails does.
                         return QHttpServerResponse(QByteArray("application/json"), reply, status);
                     });
        // Port 0 lets the system choose a free port; listen returns the one it bound.
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QHttpServer server;
    quint16 port = 0;
    // 201 by default, the status the service takes as success.
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Created;
    QByteArray reply = "{}";
    QJsonObject body;
    QByteArray authorization;
};

// A well-formed lower-case UUID, used as valid input and as the value expected in the sent body
// once padding is trimmed.
const QString kUuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

} // namespace

class GameServicesTest : public QObject {
    Q_OBJECT

private slots:
    // "no dashes" drops the four dashes (36 to 32 characters) and adds four hex digits to get back
    // to 36, so only the missing dashes can make it fail; "dash moved" keeps the length and the
    // dash count but puts the first dash one place later.
    void uuidForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("uuid");
        QTest::newRow("lower case") << kUuid << true;
        QTest::newRow("upper case") << kUuid.toUpper() << true;
        QTest::newRow("no dashes") << QString(kUuid).remove('-') + "abcd" << false;
        QTest::newRow("dash moved") << "0f8fad5bd-9cb-469f-a165-70867728950e" << false;
        QTest::newRow("not hex") << "0f8fad5b-d9cb-469f-a165-70867728950g" << false;
        // 37 characters: the length alone must fail it.
        QTest::newRow("too long") << kUuid + "0" << false;
        QTest::newRow("game-17") << "game-17" << false;
    }
    void uuidForm() {
        QFETCH(QString, text);
        QFETCH(bool, uuid);
        QCOMPARE(ReportService::isUuidForm(text), uuid);
    }

    void reportIsPosted_data() {
        QTest::addColumn<QString>("gameId"); // "(none)" for no game id
        QTest::addColumn<bool>("hasGameId");
        // Spaces on both sides: the body must carry the trimmed kUuid.
        QTest::newRow("uuid, padded") << "  " + kUuid + " " << true;
        // An id that is not a UUID is left out of the body entirely, not sent as it stands.
        QTest::newRow("not a uuid") << "game-17" << false;
        QTest::newRow("none") << "(none)" << false;
    }
    void reportIsPosted() {
        QFETCH(QString, gameId);
        QFETCH(bool, hasGameId);
        ReportServer server;
        ReportService service;
        // The "(none)" marker becomes no game id at all.
        const auto id = gameId == "(none)" ? std::nullopt : std::optional<QString>(gameId);
        waitForTask(service.submitReport("tok-9", server.base(), id, "  Suspected cheating \n",
                                         "u-opponent"));
        service.close();
        QCOMPARE(server.authorization, QByteArray("Bearer tok-9"));
        QCOMPARE(server.body.value("reported_user_id").toString(), QStringLiteral("u-opponent"));
        QCOMPARE(server.body.value("reason").toString(), QStringLiteral("Suspected cheating"));
        // contains, not value, so a game_id that is absent is told apart from one that is empty.
        QCOMPARE(server.body.contains("game_id"), hasGameId);
        if (hasGameId) QCOMPARE(server.body.value("game_id").toString(), kUuid);
    }

    void refusedReportFails() {
        ReportServer server;
        server.status = QHttpServerResponder::StatusCode::Ok; // only 201 is success
        server.reply = R"({"error":"nope"})";
        ReportService service;
        try {
            waitForTask(service.submitReport("tok", server.base(), kUuid, "reason", "u-1"));
            // Reached only when submitReport completes without throwing.
            QFAIL("no failure");
        } catch (const ReportException& error) {
            // The error text is "report failed:", then the status code and the raw reply body.
            QCOMPARE(error.text(), QStringLiteral(R"(report failed: 200 {"error":"nope"})"));
        }
    }

    void sounds() {
        RecordingAudio audio;
        GameSfx sfx(&audio, false);
        sfx.play(MoveSoundKind::move);
        QVERIFY(audio.log.isEmpty()); // off: no player is ever made

        sfx.setEnabled(true);
        // While sounds are off nothing is loaded. From here each kind is loaded once, on its first
        // play, and reused. Every play, even the first, calls stop before play.
        sfx.play(MoveSoundKind::capture);
        sfx.play(MoveSoundKind::capture);
        sfx.play(MoveSoundKind::move);
        QCOMPARE(audio.log, (QStringList{"load capture.wav", "stop capture.wav", "play capture.wav",
                                         "stop capture.wav", "play capture.wav", "load move.wav",
                                         "stop move.wav", "play move.wav"}));
        sfx.dispose();
        // Sound is on but there is no audio back end: play must return without making or using a
        // player.
        GameSfx(nullptr, true).play(MoveSoundKind::move); // no audio: silence
    }

    void soundAssetsExist() {
        // ':' before the URL path gives the Qt resource path. The first four bytes "RIFF" check
        // for the WAV container header.
        for (const QUrl& url : {GameSfx::moveSound(), GameSfx::captureSound()}) {
            QFile file(QLatin1Char(':') + url.path());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(url.toString()));
            QVERIFY(file.read(4) == "RIFF");
        }
    }

    void quickChatLabels() {
        QCOMPARE(QuickChat::codes().size(), 12);
        QCOMPARE(QuickChat::labelFor("gl"), QStringLiteral("GL"));
        QCOMPARE(QuickChat::labelFor("oops"), QStringLiteral("Oops"));
        QCOMPARE(QuickChat::labelFor("fire"), QString::fromUtf8("\U0001F525"));
        // An unknown code falls back to the code itself as its label.
        QCOMPARE(QuickChat::labelFor("custom"), QStringLiteral("custom"));
        QStringList nine;
        for (int i = 0; i < 9; ++i)
            nine.append(QString::number(i));
        // Nine entries "0" to "8" keep eight, and the first kept is "1", so the oldest entry is
        // the one dropped.
        QCOMPARE(QuickChat::newest(nine).first(), QStringLiteral("1"));
        QCOMPARE(QuickChat::newest(nine).size(), 8);
    }

    void opponentKindsAllowingBots() {
        QVERIFY(BotDifficulty::opponentAllowsBot("bot"));
        QVERIFY(BotDifficulty::opponentAllowsBot("any"));
        QVERIFY(!BotDifficulty::opponentAllowsBot("human"));
    }

    // An empty result means none. The rows fix the order of precedence: a result outranks the
    // moves, and a promotion or a castling outranks the check that comes with it.
    void persona_data() {
        QTest::addColumn<bool>("botWhite");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("san");
        QTest::addColumn<BotMood>("mood");
        QTest::newRow("greets") << false << "" << QStringList{} << BotMood::greeting;
        QTest::newRow("draw whatever the moves")
            << false << "1/2-1/2" << QStringList{"e4", "e5", "Qh5"} << BotMood::drew;
        QTest::newRow("bot Black wins") << false << "0-1" << QStringList{"f3"} << BotMood::won;
        QTest::newRow("bot White loses") << true << "0-1" << QStringList{"f3"} << BotMood::lost;
        QTest::newRow("promotion before check")
            << false << "" << QStringList{"e4", "d5", "exd8=Q+"} << BotMood::promotion;
        QTest::newRow("castling before check")
            << false << "" << QStringList{"e4", "O-O+"} << BotMood::castled;
        // With botWhite false the bot is Black: Qh4+ is ply 2, Black's move, so the bot gives the
        // check. Qh5+ in the next row is White's, so the bot is in check.
        QTest::newRow("bot gives check")
            << false << "" << QStringList{"e4", "Qh4+"} << BotMood::givingCheck;
        QTest::newRow("bot in check")
            << false << "" << QStringList{"e4", "f6", "Qh5+"} << BotMood::inCheck;
        // a3 is put in so that the capture dxe4 is the last move (ply 4, Black's): the bot takes.
        QTest::newRow("bot takes")
            << false << "" << QStringList{"e4", "d5", "a3", "dxe4"} << BotMood::tookPiece;
        QTest::newRow("bot loses a piece")
            << false << "" << QStringList{"e4", "d5", "exd5"} << BotMood::lostPiece;
        QTest::newRow("quiet") << false << "" << QStringList{"e4"} << BotMood::thinking;
    }
    void persona() {
        QFETCH(bool, botWhite);
        QFETCH(QString, result);
        QFETCH(QStringList, san);
        QFETCH(BotMood, mood);
        const auto line = BotPersona::read(
            botWhite, result.isEmpty() ? std::nullopt : std::optional<QString>(result), san);
        QCOMPARE(line.mood, mood);
        // The variant is the move count mod 3: 3 moves give 0, 4 give 1.
        QCOMPARE(line.variant, san.size() % 3);
    }

    void voiceChangesWithEveryMove() {
        // One move against three: the same mood, but variants 1 and 0, so the two lines must
        // differ.
        const BotLine first = BotPersona::read(false, std::nullopt, {"e4"});
        const BotLine second = BotPersona::read(false, std::nullopt, {"e4", "e5", "Nf3"});
        QCOMPARE(first.mood, second.mood);
        QVERIFY(!(first == second));
        QVERIFY(BotVoice::line(first, "en") != BotVoice::line(second, "en"));
        QCOMPARE(BotVoice::line({BotMood::greeting, 0}, "en"),
                 QStringLiteral("Board is set. I hope you were not counting on a warm-up."));
        QCOMPARE(BotVoice::line({BotMood::drew, 2}, "tr"),
                 QString::fromUtf8("Paylaştık. Rövanş şart."));
        // A locale with a region, tr_TR, with no result and no moves, gets the Turkish greeting.
        QCOMPARE(BotVoice::lineFor("", {}, "tr_TR"),
                 QString::fromUtf8("Tahta hazır. Umarım ısınma turu beklemiyordun."));
    }
};

// Runs under a QCoreApplication with no GUI, which is enough for the HTTP server and the event
// loop that waitForTask needs.
QTEST_GUILESS_MAIN(GameServicesTest)
#include "game_services_test.moc"
