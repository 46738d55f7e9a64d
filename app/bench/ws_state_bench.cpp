// Decoding and dispatching a "state" frame of a long game: the work done for every message that
// arrives during online play. Aim: well under 20 microseconds per frame.
#include "services/ws_client.h"
#include "services/ws_events.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

// A socket that only delivers what the benchmark hands it.
class InProcessSocket final : public WsSocket {
public:
    void send(const QString&) override {}
    QCoro::Task<void> close() override { co_return; }
    void deliver(const QString& text) { emit textReceived(text); }
};

// A state frame with 80 moves (40 full moves) and every game state member.
QString stateFrame() {
    static const QStringList cycle{QStringLiteral("g1f3"), QStringLiteral("g8f6"),
                                   QStringLiteral("f3g1"), QStringLiteral("f6g8")};
    QStringList moves{QStringLiteral("e2e4"), QStringLiteral("e7e5")};
    while (moves.size() < 80)
        moves.append(cycle.at(moves.size() % cycle.size()));
    return QStringLiteral(
               R"({"t":"state","i":4711,"g":"game-7f3a9c","d":{"seq":81,"st":{)"
               R"("fen":"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 78 41",)"
               R"("turn":"w","moves":["%1"],"cw":173250,"cb":168900,"st":"active"}}})")
        .arg(moves.join(QStringLiteral("\",\"")));
}

void BM_DecodeStateFrame(benchmark::State& state) {
    const QString frame = stateFrame();
    for (auto _ : state) {
        WsIncoming incoming = WsEvents::fromText(frame);
        benchmark::DoNotOptimize(incoming.event);
    }
    state.counters["bytes"] = static_cast<double>(frame.toUtf8().size());
}
BENCHMARK(BM_DecodeStateFrame);

// The JSON library's own parse of the same frame into a document: the floor under the decoding
// above, for comparing figures taken on a busy machine.
void BM_ParseStateFrameJsonOnly(benchmark::State& state) {
    const std::string frame = stateFrame().toStdString();
    for (auto _ : state) {
        auto document = WsJson::parse(frame);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ParseStateFrameJsonOnly);

void BM_DispatchStateFrameThroughClient(benchmark::State& state) {
    const QString frame = stateFrame();
    InProcessSocket* socket = nullptr;
    WsClientOptions options;
    options.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:9/ws"));
    options.socketFactory = [&socket](const QUrl&) {
        auto made = std::make_unique<InProcessSocket>();
        socket = made.get();
        return std::unique_ptr<WsSocket>(std::move(made));
    };
    WsClient client(options);
    qsizetype moves = 0;
    QObject::connect(&client, &WsClient::events, [&moves](const WsServerEventPtr& event) {
        if (const auto* update = event->as<WsStateEvent>())
            moves = update->payload().st.moves.size();
    });
    QCoro::waitFor(client.connect(QStringLiteral("bench-token")));
    if (!socket) {
        state.SkipWithError("the client opened no socket");
        return;
    }
    for (auto _ : state)
        socket->deliver(frame);
    if (moves != 80) state.SkipWithError("the state event did not arrive");
}
BENCHMARK(BM_DispatchStateFrameThroughClient);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
