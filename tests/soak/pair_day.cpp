#include "pair_day.h"

#include "core/async.h"
#include "online_games.h"
#include "soak_ledger.h"
#include "soak_player.h"

namespace {

// The service's bot at a level that searches a fixed depth, so that its replies can be checked
// against the engine.
constexpr int kBotLevel = 4;
const QString kBotTimeControl = QStringLiteral("1+0");

// Runs the two steps at the same time and waits for both.
QCoro::Task<void> together(QCoro::Task<void> first, QCoro::Task<void> second) {
    co_await std::move(first);
    co_await std::move(second);
}

QCoro::Task<void> nothing() {
    co_return;
}

} // namespace

QCoro::Task<void> livePairDay(SoakPlayer& a, SoakPlayer& b, PairPlan plan, QDeadlineTimer until,
                              SoakLedger& ledger) {
    co_await together(a.startApp(), b.startApp());
    if (plan.aRegisters) co_await a.registerAccount();
    auto& random = a.random();
    while (!until.hasExpired()) {
        const int pick = static_cast<int>(random() % 20);
        const bool coin = random() % 2 == 0;
        if (pick < 6) {
            if (plan.bDeletes && !b.registered()) co_await b.registerAccount();
            co_await playPairGame(a, b, plan.timeControl, plan.bDeletes && coin, ledger);
        } else if (pick < 9) {
            co_await together(playBotGame(a, kBotLevel, kBotTimeControl, ledger),
                              playBotGame(b, kBotLevel, kBotTimeControl, ledger));
        } else if (pick < 12) {
            const int count = 1 + static_cast<int>(random() % 3);
            co_await together(a.playOfflineGames(count, coin),
                              plan.bDeletes ? nothing() : b.playOfflineGames(count, !coin));
        } else if (pick < 15) {
            co_await together(a.openHome(), b.openHome());
        } else if (pick < 17) {
            // A change made while the home screen's requests are on the wire.
            auto home = a.openHome();
            co_await a.changeSetting(coin);
            if (!plan.bDeletes) co_await b.changeSetting(!coin);
            co_await std::move(home);
        } else if (pick < 18) {
            co_await (coin ? a.startApp() : b.startApp());
        } else {
            co_await together(a.signOutAndIn(), b.signOutAndIn());
        }
        co_await async::sleep(std::chrono::milliseconds(50 + random() % 300));
    }
}
