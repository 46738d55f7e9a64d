#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class SoakLedger;
class SoakPlayer;

// Online games as people play them, through each player's own game controller: random legal
// moves, a resignation after a while, and what each player saw at the end written to the ledger.

// `a` and `b` seek a game at `timeControl` (used by this pair alone, so they meet each other).
// With `bDeletesAccount`, `b` deletes its account after a few moves and closes the game screen,
// as the App does after a deletion; `a` plays on to the end.
QCoro::Task<void> playPairGame(SoakPlayer& a, SoakPlayer& b, QString timeControl,
                               bool bDeletesAccount, SoakLedger& ledger);

// `player` plays the service's bot at `level`.
QCoro::Task<void> playBotGame(SoakPlayer& player, int level, QString timeControl,
                              SoakLedger& ledger);
