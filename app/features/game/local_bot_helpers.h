#pragma once

#include "chess/board_adapter.h"

#include <QString>

class LocalBotHelpers {
public:
    // UCI text of a board move: e2e4, or e7e8q with the promotion piece.
    static QString moveToUci(const chess::BoardMove& move);
};
