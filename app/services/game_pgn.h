#pragma once

#include "services/game_history_service.h"

#include <QString>

// A finished game of the history in Portable Game Notation, written by the chess library: the
// Seven Tag Roster (event "Brevane", the day it started, both names and the result),
// `TimeControl` in seconds ("180+2" for "3+2") and `Termination` from the end reason.
class GamePgn {
public:
    static QString text(const services::GameRecord& record);
    // "3+2" → "180+2"; "-" for a game without a clock; "?" for anything else.
    static QString timeControlTag(const QString& timeControl);
    // "time forfeit" for a flag fall, "abandoned" for a game left, else "normal".
    static QString terminationTag(const QString& endReason);
};
