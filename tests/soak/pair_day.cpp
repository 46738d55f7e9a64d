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

} // namespace

QCoro::Task<void> livePairDay(SoakPlayer& a, SoakPlayer& b, PairPlan plan, QDeadlineTimer until,
                              SoakLedger& ledger) {
    // Steps of both players run at the same time: each task starts when made. (Named tasks: GCC
    // 12 destroys a task twice when it is passed as a temporary into a coroutine inside co_await.)
    {
        auto first = a.startApp();
        auto second = b.startApp();
        co_await std::move(first);
        co_await std::move(second);
    }
    if (plan.aRegisters) co_await a.registerAccount();
    auto& random = a.random();
    while (!until.hasExpired()) {
        const int pick = static_cast<int>(random() % 20);
        const bool coin = random() % 2 == 0;
        if (pick < 6) {
            if (plan.bDeletes && !b.registered()) co_await b.registerAccount();
            co_await playPairGame(a, b, plan.timeControl, plan.bDeletes && coin, ledger);
        } else if (pick < 9) {
            auto first = playBotGame(a, kBotLevel, kBotTimeControl, ledger);
            auto second = playBotGame(b, kBotLevel, kBotTimeControl, ledger);
            co_await std::move(first);
            co_await std::move(second);
        } else if (pick < 12) {
            const int count = 1 + static_cast<int>(random() % 3);
            auto first = a.playOfflineGames(count, coin);
            if (!plan.bDeletes) co_await b.playOfflineGames(count, !coin);
            co_await std::move(first);
        } else if (pick < 15) {
            auto first = a.openHome();
            auto second = b.openHome();
            co_await std::move(first);
            co_await std::move(second);
        } else if (pick < 17) {
            // A change made while the home screen's requests are on the wire.
            auto home = a.openHome();
            co_await a.changeSetting(coin);
            if (!plan.bDeletes) co_await b.changeSetting(!coin);
            co_await std::move(home);
        } else if (pick < 18) {
            co_await (coin ? a : b).startApp();
        } else {
            auto first = a.signOutAndIn();
            auto second = b.signOutAndIn();
            co_await std::move(first);
            co_await std::move(second);
        }
        co_await async::sleep(std::chrono::milliseconds(50 + random() % 300));
    }
}
