#pragma once

#include "chess/board_adapter.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AnalysisEngine;

// How a bot game ended: "1-0", "0-1" or "1/2-1/2", and "checkmate", "stalemate" or "draw".
struct LocalBotEndState {
    QString result;
    std::optional<QString> reason;

    friend bool operator==(const LocalBotEndState&, const LocalBotEndState&) = default;
};

// The bot's move as played on the game: whether it took a piece, and its UCI text.
struct BotReply {
    bool capture = false;
    QString uci;
};

class LocalBotHelpers {
public:
    // UCI text of a board move: e2e4, or e7e8q with the promotion piece.
    static QString moveToUci(const chess::BoardMove& move);

    // Asks the engine for its move in the game's position at `level` and plays it on the game,
    // which is taken as a copy: the caller plays the answer on its own game only once it has
    // checked, after the wait, that the answer is still wanted. Nothing when the engine answers
    // with no move or one that is not legal here. An engine failure reaches the caller.
    static QCoro::Task<std::optional<BotReply>> botUciReply(AnalysisEngine engine, chess::Game game,
                                                            int level);

    // The end of a bot game by the rules, or nothing while it goes on.
    static std::optional<LocalBotEndState> endStateFor(const chess::Game& game);
};
