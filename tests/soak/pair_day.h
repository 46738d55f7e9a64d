#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <qcoro/qcorotask.h>

class SoakLedger;
class SoakPlayer;

// How a pair of players spends the day.
struct PairPlan {
    QString timeControl;     // of their games together; no other pair uses it
    bool aRegisters = false; // `a` makes an account at the start and signs out and in now and then
    bool bDeletes = false;   // `b` registers before each game together and, in every other one,
                             // deletes the account mid-game
};

// Two players acting alone and together until `until`: starting the App, the home screen,
// settings, games against each other and the bot, offline games, sign-out and sign-in. Each step
// is drawn from the first player's seeded generator.
QCoro::Task<void> livePairDay(SoakPlayer& a, SoakPlayer& b, PairPlan plan, QDeadlineTimer until,
                              SoakLedger& ledger);
