#pragma once

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

class EngineOracle;
class SoakLedger;
class SoakPlayer;

// The end-of-day checks. Each failure goes to the ledger with the player and the check it broke.

// Every player still holds the account it should (a renewal without guest fallback gives a token
// of that account); every finished online game is in each of its players' history exactly once,
// with the result they saw and ratings that add up; every offline game was uploaded once; every
// setting holds the last value the player chose, in the App and at the service; nothing is left
// in an offline queue. `apiBase` reaches the service directly.
QCoro::Task<void> checkPlayers(std::vector<SoakPlayer*> players, QString apiBase,
                               SoakLedger& ledger);

// The service's bot played the engine's moves: each reply is among the engine's answers for the
// same position and level.
void checkBotMoves(const EngineOracle& engine, SoakLedger& ledger);

// Memory sampled through the day.
struct MemorySample {
    double atFraction = 0; // of the day's length
    qint64 clientKiB = 0;
    qint64 serviceKiB = 0;
    qint64 servicePid = 0; // the service is restarted during the day
};
// Client and service memory stay flat over the second half: the growth from the first samples
// after `from` to the last ones is at most 16 MiB plus 10 % of the first, each end taken as the
// lowest of three samples (a second apart), so that a moment's peak is not taken for growth. The
// service is judged per process, each from a tenth of the day after its first sample (a
// restarted service first grows to its working size) to its last sample.
void checkMemory(const std::vector<MemorySample>& samples, double from, SoakLedger& ledger);
