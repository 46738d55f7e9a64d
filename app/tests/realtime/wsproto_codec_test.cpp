/*
 * Table-driven QtTest cases pin down the realtime wire protocol. They cover which raw frames
 * decodeEnvelope accepts, how WsEvents::fromText maps server message types to typed events, and
 * the exact JSON that encode and the payload toJson methods produce. They also cover the outgoing
 * size limit, a game-state round trip and the defaultBackoff delays. Receiving cases turn each
 * result into one line through a describe() overload, so a single string states everything
 * delivered: "-" marks an absent optional and "dropped" a frame that yielded nothing. Sending
 * cases compare exact JSON text, which fixes both member order and which members are left out.
 */
#include "services/ws_client.h"
#include "services/ws_events.h"
#include "services/wsproto/wsproto_codec.h"
#include "services/wsproto/wsproto_constants.h"

#include <QTest>

namespace {

// Absent values print as "-", so an empty string and a missing value stay distinguishable in
// expectations, for example "g=" against "g=-".
QString opt(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("-");
}

QString opt(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// Fields print in a fixed order with moves joined by spaces. A default state therefore reads "fen=
// turn=- moves=[] cw=- cb=- st=-".
QString describe(const WsGameState& s) {
    return QStringLiteral("fen=%1 turn=%2 moves=[%3] cw=%4 cb=%5 st=%6")
        .arg(s.fen, opt(s.turn), s.moves.join(QLatin1Char(' ')), opt(s.cw), opt(s.cb), opt(s.st));
}

// One line per outcome of the receiving path, so that a table row states everything delivered.
QString describe(const WsIncoming& incoming) {
    // Pings are checked first because they carry a sequence number instead of an event.
    if (incoming.pingSeq) return QStringLiteral("ping seq=%1").arg(*incoming.pingSeq);
    const WsServerEvent* e = incoming.event.get();
    if (!e) return QStringLiteral("dropped");
    // The prefix comes from the event's own game id, not from the raw envelope. The rows show
    // where the two differ, as for welcome and stats.
    const QString game = QStringLiteral("game=") + opt(e->gameId()) + QLatin1Char(' ');
    // Branches are tried in turn with as<T>() and the first match wins. An event type that none of
    // them handles prints "?", which no row expects.
    if (auto* x = e->as<WsWelcomeEvent>())
        return "welcome " + game + "g=" + opt(x->payload().g) +
               (x->payload().side ? " side=" + *x->payload().side : QString());
    if (auto* x = e->as<WsStateEvent>())
        return "state " + game + "seq=" + opt(x->payload().seq) + ' ' + describe(x->payload().st);
    if (auto* x = e->as<WsMoveOkEvent>())
        return "mvok " + game +
               (x->payload().st ? describe(*x->payload().st) : QStringLiteral("-"));
    if (auto* x = e->as<WsMoveRejectEvent>())
        return "mvrej " + game + "c=" + x->payload().c + ' ' + describe(x->payload().st);
    if (auto* x = e->as<WsOpponentEvent>())
        return "opp " + game + "uid=" + x->payload().uid + " name=" + x->payload().name +
               " rtg=" + opt(x->payload().rtg);
    if (auto* x = e->as<WsClockEvent>())
        return QStringLiteral("clk %1cw=%2 cb=%3")
            .arg(game)
            .arg(x->payload().cw)
            .arg(x->payload().cb);
    if (auto* x = e->as<WsEndEvent>())
        return "end " + game + "res=" + x->payload().res + " rsn=" + opt(x->payload().rsn);
    if (auto* x = e->as<WsMatchmakingFoundEvent>())
        return "mmf " + game + "g=" + x->payload().g + " uid=" + x->payload().uid +
               " side=" + x->payload().side;
    if (auto* x = e->as<WsErrorEvent>()) return "err " + game + "c=" + x->payload().c;
    if (auto* x = e->as<WsNoticeEvent>()) return "notice " + game + "c=" + x->payload().c;
    if (auto* x = e->as<WsStatsEvent>())
        return QStringLiteral("stats %1onl=%2 q=%3 ag=%4 tg=%5")
            .arg(game)
            .arg(x->payload().onl)
            .arg(x->payload().q)
            .arg(x->payload().ag)
            .arg(x->payload().tg);
    if (auto* x = e->as<WsQuickChatMsgEvent>())
        return "qcm " + game + "from=" + x->payload().from + " c=" + x->payload().c;
    if (auto* x = e->as<WsVersionEvent>()) return "ver " + game + "plat=" + x->payload().plat;
    if (auto* x = e->as<WsUnknownEvent>()) return "unknown " + game + "type=" + x->type();
    return QStringLiteral("?");
}

// dump() without indentation yields compact JSON such as {"from":"e2"}, which the expectations
// spell out literally.
QString describe(const std::optional<WsEnvelope>& envelope) {
    if (!envelope) return QStringLiteral("dropped");
    const QString data =
        envelope->data ? QString::fromStdString(envelope->data->dump()) : QStringLiteral("-");
    return QStringLiteral("t=%1 i=%2 g=%3 d=%4")
        .arg(envelope->type, opt(envelope->number), opt(envelope->game), data);
}

// {"t":"stats","pad":"…"} with the padding chosen so that the text has exactly `units` UTF-16
// code units; `fill` is one or two code units long.
QString paddedFrame(qsizetype units, const QString& fill) {
    // The head is 27 code units and the tail 2, leaving units - 29 for padding. For 16384 with an
    // emoji fill, 8177 pairs fill 16354 units and one 'x' fills the last. The fill loop stops
    // before it would overshoot, so a surrogate pair is never split.
    const QString head = QStringLiteral("{\"t\":\"stats\",\"d\":{},\"pad\":\"");
    const QString tail = QStringLiteral("\"}");
    QString pad;
    while (head.size() + pad.size() + fill.size() + tail.size() <= units)
        pad += fill;
    while (head.size() + pad.size() + tail.size() < units)
        pad += QLatin1Char('x');
    return head + pad + tail;
}

// For depth 4 this yields {"t":"x","d":{"a":[[]]}}, which has four levels: the outer object, "d"
// and two arrays.
QString nested(int depth) {
    // {"t":"x","d":{"a":[[...]]}}: the outer object and "d" are two levels.
    return QStringLiteral(R"({"t":"x","d":{"a":)") + QString(depth - 2, QLatin1Char('[')) +
           QString(depth - 2, QLatin1Char(']')) + QStringLiteral("}}");
}

// A refused encoding (nullopt) becomes visible text, so it can stand as the expected value of a
// row.
QString text(const std::optional<QString>& encoded) {
    return encoded ? *encoded : QStringLiteral("(not sent)");
}

} // namespace

class WsProtoCodecTest : public QObject {
    Q_OBJECT
private slots:
    void envelopes_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const QString& frame, const QString& expected) {
            QTest::newRow(name) << frame << expected;
        };
        // The unknown member "x" is ignored, and "d" is kept verbatim.
        row("all members", R"({"t":"mv","i":7,"g":"g1","d":{"from":"e2"},"x":true})",
            R"(t=mv i=7 g=g1 d={"from":"e2"})");
        // Only the decimal-text form of "i" is accepted. Letters, a fraction (even 12.0) and
        // values beyond 64 bits clear the number but keep the frame.
        row("number as decimal text", R"({"t":"stats","i":"12"})", "t=stats i=12 g=- d=-");
        row("number as letters", R"({"t":"stats","i":"twelve"})", "t=stats i=- g=- d=-");
        row("number with a fraction", R"({"t":"stats","i":12.0})", "t=stats i=- g=- d=-");
        row("number above 64 bits", R"({"t":"stats","i":18446744073709551615})",
            "t=stats i=- g=- d=-");
        row("negative number", R"({"t":"stats","i":-3})", "t=stats i=-3 g=- d=-");
        // A wrong type for "g" or "d" clears just that member. An empty game string is kept,
        // unlike an absent one.
        row("game not a string", R"({"t":"stats","g":5})", "t=stats i=- g=- d=-");
        row("empty game kept", R"({"t":"stats","g":""})", "t=stats i=- g= d=-");
        row("payload not an object", R"({"t":"stats","d":[1]})", "t=stats i=- g=- d=-");
        // A frame needs a non-empty string "t" and must be exactly one JSON object with nothing
        // after it. Otherwise the whole frame is dropped.
        row("type missing", R"({"i":1})", "dropped");
        row("type empty", R"({"t":""})", "dropped");
        row("type not a string", R"({"t":5})", "dropped");
        row("not an object", R"(["t","stats"])", "dropped");
        row("not JSON", "t=stats", "dropped");
        row("trailing text", R"({"t":"stats"} x)", "dropped");
        // A lone surrogate escape and a number beyond double range drop the whole frame, not only
        // the member concerned.
        row("lone surrogate escape", R"({"t":"stats","g":"\ud800"})", "dropped");
        row("number beyond double", R"({"t":"stats","d":{"q":1e400}})", "dropped");
        // maxNestingDepth counts the outer object as a level. A frame at the limit decodes in
        // full, and one more level drops it.
        row("nesting at the limit", nested(WsProto::maxNestingDepth),
            R"(t=x i=- g=- d={"a":)" + QString(WsProto::maxNestingDepth - 2, '[') +
                QString(WsProto::maxNestingDepth - 2, ']') + "}");
        row("nesting above the limit", nested(WsProto::maxNestingDepth + 1), "dropped");
        // 16000 unclosed brackets, which is both invalid and far deeper than the limit.
        row("very deep nesting", QString(16000, '['), "dropped");
        // The size limit is measured in UTF-16 code units, not bytes. "ş" is one unit but two
        // UTF-8 bytes, so this frame passes even though its UTF-8 form is larger. The emoji row
        // checks that each surrogate pair counts as two units.
        row("16,384 code units", paddedFrame(16384, QStringLiteral("ş")), "t=stats i=- g=- d={}");
        row("16,384 code units with surrogate pairs", paddedFrame(16384, QStringLiteral("😀")),
            "t=stats i=- g=- d={}");
        row("16,385 code units", paddedFrame(16385, QStringLiteral("ş")), "dropped");
    }

    void envelopes() {
        QFETCH(QString, frame);
        QFETCH(QString, expected);
        QCOMPARE(describe(WsProtoCodec::decodeEnvelope(frame)), expected);
    }

    void serverMessages_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const QString& frame, const QString& expected) {
            QTest::newRow(name) << frame << expected;
        };
        const QString emptyState = "fen= turn=- moves=[] cw=- cb=- st=-";
        // A welcome needs a "d" object, but an empty one is enough.
        row("welcome without payload", R"({"t":"welcome","i":1})", "dropped");
        row("welcome with empty payload", R"({"t":"welcome","d":{}})", "welcome game=- g=-");
        // The envelope names "env", yet the event's game id stays absent; only the payload's "g"
        // is reported.
        row("welcome naming a game", R"({"t":"welcome","g":"env","d":{"v":1,"uid":"u1","g":"g7"}})",
            "welcome game=- g=g7");
        row("welcome naming a game and a side", R"({"t":"welcome","d":{"g":"g7","side":"b"}})",
            "welcome game=- g=g7 side=b");
        // A wrong type in a known payload member drops the whole message. Envelope members, by
        // contrast, are only cleared.
        row("welcome with numeric side", R"({"t":"welcome","d":{"g":"g7","side":1}})", "dropped");
        row("welcome with fractional version", R"({"t":"welcome","d":{"v":1.5}})", "dropped");
        row("welcome with numeric uid", R"({"t":"welcome","d":{"uid":5}})", "dropped");
        // "seq" given as decimal text is accepted, and a missing "st" gives a default game state.
        row("state without game state", R"({"t":"state","g":"g1","d":{"seq":"17"}})",
            "state game=g1 seq=17 " + emptyState);
        // A null "st" is treated like a missing one, while a string "st" drops the message.
        row("state with null game state", R"({"t":"state","d":{"st":null}})",
            "state game=- seq=- " + emptyState);
        row("state with string game state", R"({"t":"state","d":{"st":"active"}})", "dropped");
        // "cw" given as text becomes 9000 and "cb" 8999.9 is truncated to 8999.
        row("state with every member",
            R"({"t":"state","g":"g1","d":{"seq":4,"st":{"fen":"F","turn":"b","moves":["e2e4","e7e5"],"cw":"9000","cb":8999.9,"st":"active"}}})",
            "state game=g1 seq=4 fen=F turn=b moves=[e2e4 e7e5] cw=9000 cb=8999 st=active");
        // Move entries of other types are kept as their compact JSON text: 5, null, true, ["a"].
        row("state moves of other types",
            R"({"t":"state","d":{"st":{"moves":[5,null,true,["a"]]}}})",
            R"(state game=- seq=- fen= turn=- moves=[5 null true ["a"]] cw=- cb=- st=-)");
        row("state moves not a list", R"({"t":"state","d":{"st":{"moves":"e2e4"}}})", "dropped");
        row("state fen not a string", R"({"t":"state","d":{"st":{"fen":1}}})", "dropped");
        // For mvok, a non-object "st" only leaves the state absent. For mvrej (row below) the same
        // input drops the message.
        row("move confirmed without state", R"({"t":"mvok","g":"g1","d":{}})", "mvok game=g1 -");
        row("move confirmed with state text", R"({"t":"mvok","d":{"st":"x"}})", "mvok game=- -");
        row("move confirmed with state", R"({"t":"mvok","d":{"st":{"fen":"F"}}})",
            "mvok game=- fen=F turn=- moves=[] cw=- cb=- st=-");
        row("move rejected without state", R"({"t":"mvrej","g":"g1","d":{"c":"illegal_move"}})",
            "mvrej game=g1 c=illegal_move " + emptyState);
        row("move rejected with string state", R"({"t":"mvrej","d":{"st":"x"}})", "dropped");
        row("move rejected with numeric code", R"({"t":"mvrej","d":{"c":3}})", "dropped");
        // The rating must be an integer or null: a fraction or text drops the message. A missing
        // name reads as empty.
        row("opponent rating", R"({"t":"opp","d":{"uid":"u2","rtg":1500}})",
            "opp game=- uid=u2 name= rtg=1500");
        row("opponent rating null", R"({"t":"opp","d":{"uid":"u2","rtg":null}})",
            "opp game=- uid=u2 name= rtg=-");
        row("opponent with name", R"({"t":"opp","d":{"uid":"u2","name":"guest_12","rtg":1500}})",
            "opp game=- uid=u2 name=guest_12 rtg=1500");
        row("opponent name as number", R"({"t":"opp","d":{"uid":"u2","name":12}})", "dropped");
        row("opponent rating with fraction", R"({"t":"opp","d":{"rtg":1500.5}})", "dropped");
        row("opponent rating as text", R"({"t":"opp","d":{"rtg":"1500"}})", "dropped");
        // Clock values are lenient. Digit text is read; letters, other types and values beyond 64
        // bits give 0; fractions are truncated toward zero, so -5.9 becomes -5.
        row("clock as decimal text", R"({"t":"clk","d":{"cw":"90000","cb":1}})",
            "clk game=- cw=90000 cb=1");
        row("clock as letters", R"({"t":"clk","d":{"cw":"ninety"}})", "clk game=- cw=0 cb=0");
        row("clock truncated toward zero", R"({"t":"clk","d":{"cw":-5.9,"cb":5.9}})",
            "clk game=- cw=-5 cb=5");
        row("clock beyond 64 bits", R"({"t":"clk","d":{"cw":1e30,"cb":"99999999999999999999"}})",
            "clk game=- cw=0 cb=0");
        row("clock of other types", R"({"t":"clk","d":{"cw":true,"cb":{"x":1}}})",
            "clk game=- cw=0 cb=0");
        row("end without reason", R"({"t":"end","g":"g1","d":{"res":"1-0","rsn":null}})",
            "end game=g1 res=1-0 rsn=-");
        // Without an envelope game, the event takes its game id from the payload's "g". The side
        // defaults to "w" and, in the next row, a missing uid reads as empty.
        row("match found without side or game", R"({"t":"mmf","d":{"g":"g2","uid":"u2"}})",
            "mmf game=g2 g=g2 uid=u2 side=w");
        row("match found with envelope game", R"({"t":"mmf","g":"g1","d":{"g":"g2","side":"b"}})",
            "mmf game=g1 g=g2 uid= side=b");
        row("match found with numeric side", R"({"t":"mmf","d":{"side":1}})", "dropped");
        row("error", R"({"t":"err","g":"g1","d":{"c":"auth_expired"}})",
            "err game=g1 c=auth_expired");
        // A ping's "seq" given as letters becomes 0, but a ping without a payload is dropped.
        row("ping", R"({"t":"ping","d":{"seq":4}})", "ping seq=4");
        row("ping with letters", R"({"t":"ping","d":{"seq":"x"}})", "ping seq=0");
        row("ping without payload", R"({"t":"ping"})", "dropped");
        row("notice", R"({"t":"notice","g":"g1","d":{"c":"draw_offered"}})",
            "notice game=g1 c=draw_offered");
        // The envelope "g" does not reach a stats event. "onl" given as text gives 12, 3.5 gives
        // 3, and the missing "tg" gives 0.
        row("statistics", R"({"t":"stats","g":"g1","d":{"onl":"12","q":2,"ag":3.5}})",
            "stats game=- onl=12 q=2 ag=3 tg=0");
        row("statistics without payload object", R"({"t":"stats","d":[1]})", "dropped");
        row("quick chat", R"({"t":"qcm","g":"g1","d":{"from":"u2","c":"gg"}})",
            "qcm game=g1 from=u2 c=gg");
        row("version", R"({"t":"ver","d":{"plat":"macOS"}})", "ver game=- plat=macOS");
        // A type the client itself sends, arriving from the server, becomes an unknown event that
        // keeps its type. A type in neither set is dropped.
        row("client type from the server", R"({"t":"hello","g":"g1","d":{"v":1}})",
            "unknown game=g1 type=hello");
        row("type in neither set", R"({"t":"bogus","d":{}})", "dropped");
    }

    void serverMessages() {
        QFETCH(QString, frame);
        QFETCH(QString, expected);
        QCOMPARE(describe(WsEvents::fromText(frame)), expected);
    }

    void clientMessages_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        using WsProtoCodec::encode;
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        // Members come out in the order t, i, g, d, and non-ASCII text such as "tök" is written
        // unescaped.
        QTest::newRow("hello") << text(encode(s("hello"), 1, WsHelloPayload{1, s("tök")}.toJson()))
                               << s(R"({"t":"hello","i":1,"d":{"v":1,"tok":"tök"}})");
        QTest::newRow("hello without token")
            << text(encode(s("hello"), 1, WsHelloPayload{1, {}}.toJson()))
            << s(R"({"t":"hello","i":1,"d":{"v":1}})");
        QTest::newRow("move without promotion")
            << text(encode(s("mv"), 2, WsMovePayload{s("e2"), s("e4"), {}}.toJson(), s("g1")))
            << s(R"({"t":"mv","i":2,"g":"g1","d":{"from":"e2","to":"e4"}})");
        // An empty promotion is left out exactly like an absent one.
        QTest::newRow("move with empty promotion")
            << text(encode(s("mv"), 2, WsMovePayload{s("e2"), s("e4"), s("")}.toJson(), s("g1")))
            << s(R"({"t":"mv","i":2,"g":"g1","d":{"from":"e2","to":"e4"}})");
        QTest::newRow("move with promotion")
            << text(encode(s("mv"), 2, WsMovePayload{s("e7"), s("e8"), s("q")}.toJson(), s("g1")))
            << s(R"({"t":"mv","i":2,"g":"g1","d":{"from":"e7","to":"e8","promo":"q"}})");
        QTest::newRow("match near rating")
            << text(encode(s("mm"), 3,
                           WsMatchmakingPayload{s("3+0"), 1350, 1650, s("human"), {}}.toJson()))
            << s(R"({"t":"mm","i":3,"d":{"tc":"3+0","rmin":1350,"rmax":1650,"opp":"human"}})");
        // Bot level 0 is omitted along with the absent rating bounds; level 3 appears as "blv".
        QTest::newRow("match with bot level 0")
            << text(
                   encode(s("mm"), 3, WsMatchmakingPayload{s("5+0"), {}, {}, s("bot"), 0}.toJson()))
            << s(R"({"t":"mm","i":3,"d":{"tc":"5+0","opp":"bot"}})");
        QTest::newRow("match with bot level")
            << text(
                   encode(s("mm"), 3, WsMatchmakingPayload{s("5+0"), {}, {}, s("bot"), 3}.toJson()))
            << s(R"({"t":"mm","i":3,"d":{"tc":"5+0","opp":"bot","blv":3}})");
        QTest::newRow("match without opponent kind")
            << text(encode(s("mm"), 3, WsMatchmakingPayload{s("1+0"), {}, {}, {}, {}}.toJson()))
            << s(R"({"t":"mm","i":3,"d":{"tc":"1+0"}})");
        QTest::newRow("resume with sequence")
            << text(encode(s("res"), 4, WsResumePayload{s("g1"), 17}.toJson()))
            << s(R"({"t":"res","i":4,"d":{"g":"g1","seq":17}})");
        QTest::newRow("resume without sequence")
            << text(encode(s("res"), 4, WsResumePayload{s("g1"), {}}.toJson()))
            << s(R"({"t":"res","i":4,"d":{"g":"g1"}})");
        QTest::newRow("pong") << text(encode(s("pong"), 5, WsPongPayload{42}.toJson()))
                              << s(R"({"t":"pong","i":5,"d":{"seq":42}})");
        // Quick chat names the game twice, once in the envelope and once in the payload.
        QTest::newRow("quick chat")
            << text(encode(s("qc"), 6, WsQuickChatPayload{s("g1"), s("gg")}.toJson(), s("g1")))
            << s(R"({"t":"qc","i":6,"g":"g1","d":{"g":"g1","c":"gg"}})");
        QTest::newRow("resign") << text(encode(s("rs"), 7, WsEmptyPayload{}.toJson(), s("g1")))
                                << s(R"({"t":"rs","i":7,"g":"g1","d":{}})");
        // An empty game string is omitted from the envelope. Without a number, "i" and "d" are
        // omitted as well (next row).
        QTest::newRow("empty game left out")
            << text(encode(s("mmx"), 8, WsEmptyPayload{}.toJson(), s("")))
            << s(R"({"t":"mmx","i":8,"d":{}})");
        QTest::newRow("only a type") << text(encode(s("mmx"), std::nullopt)) << s(R"({"t":"mmx"})");
        // A payload that is not an object makes encode return nullopt.
        QTest::newRow("payload not an object")
            << text(encode(s("mmx"), 1, WsJson::array())) << s("(not sent)");
        QTest::newRow("game state, full")
            << QString::fromStdString(
                   WsGameState{s("F"), s("w"), {s("e2e4")}, 1000, 2000, s("active")}
                       .toJson()
                       .dump())
            << s(R"({"fen":"F","turn":"w","moves":["e2e4"],"cw":1000,"cb":2000,"st":"active"})");
        // A default game state writes only "fen"; every other member is left out.
        QTest::newRow("game state, empty")
            << QString::fromStdString(WsGameState{}.toJson().dump()) << s(R"({"fen":""})");
        QTest::newRow("quick chat message")
            << QString::fromStdString(WsQuickChatMsgPayload{s("u2"), s("gg")}.toJson().dump())
            << s(R"({"from":"u2","c":"gg"})");
    }

    void clientMessages() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Outgoing frames share the 16384-unit ceiling: a frame of exactly 16384 is sent and one of
    // 16385 is refused, for each kind of character.
    void outgoingFrameLimit_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<qsizetype>("units");
        QTest::addColumn<bool>("sent");
        QTest::newRow("ASCII, 16,384") << QStringLiteral("a") << qsizetype(16384) << true;
        QTest::newRow("ASCII, 16,385") << QStringLiteral("a") << qsizetype(16385) << false;
        QTest::newRow("two-byte letters, 16,384")
            << QStringLiteral("ğ") << qsizetype(16384) << true;
        QTest::newRow("two-byte letters, 16,385")
            << QStringLiteral("ğ") << qsizetype(16385) << false;
        QTest::newRow("surrogate pairs, 16,384") << QStringLiteral("😀") << qsizetype(16384) << true;
        QTest::newRow("surrogate pairs, 16,385")
            << QStringLiteral("😀") << qsizetype(16385) << false;
    }

    void outgoingFrameLimit() {
        QFETCH(QString, fill);
        QFETCH(qsizetype, units);
        QFETCH(bool, sent);
        // base is the length of a quick chat frame with an empty code. The code is then padded so
        // the whole frame reaches exactly `units`. An emoji fill adds pairs until one unit is
        // left, then finishes with 'a'.
        const qsizetype base =
            WsProtoCodec::encode(QStringLiteral("qc"), 1, WsQuickChatPayload{{}, {}}.toJson())
                ->size();
        QString code;
        while (base + code.size() + fill.size() <= units)
            code += fill;
        while (base + code.size() < units)
            code += QLatin1Char('a');
        const auto encoded =
            WsProtoCodec::encode(QStringLiteral("qc"), 1, WsQuickChatPayload{{}, code}.toJson());
        QCOMPARE(encoded.has_value(), sent);
        // QString::size() counts UTF-16 units, so a sent frame must match `units` in code units
        // even though "ğ" takes two bytes in UTF-8.
        if (sent) QCOMPARE(encoded->size(), units);
    }

    void gameStateRoundTrip() {
        // A FEN containing spaces and a zero clock must come back equal through
        // fromJson(toJson()).
        const WsGameState state{QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"),
                                QStringLiteral("w"),
                                {QStringLiteral("e2e4"), QStringLiteral("e7e5")},
                                60000,
                                0,
                                QStringLiteral("active")};
        QCOMPARE(WsGameState::fromJson(state.toJson()), state);
    }

    void backoff_data() {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("delayMs");
        // The delay starts at 1000 ms and doubles with each attempt, capped at 30000 from attempt
        // 5 on, where doubling would give 32000. Negative attempts behave like attempt 0.
        for (const auto& [attempt, delay] :
             std::initializer_list<std::pair<int, int>>{{-3, 1000},
                                                        {0, 1000},
                                                        {1, 2000},
                                                        {2, 4000},
                                                        {3, 8000},
                                                        {4, 16000},
                                                        {5, 30000},
                                                        {6, 30000},
                                                        {1000, 30000}})
            QTest::addRow("attempt %d", attempt) << attempt << delay;
    }

    void backoff() {
        QFETCH(int, attempt);
        QFETCH(int, delayMs);
        QCOMPARE(defaultBackoff(attempt).count(), delayMs);
    }
};

QTEST_GUILESS_MAIN(WsProtoCodecTest)
#include "wsproto_codec_test.moc"
