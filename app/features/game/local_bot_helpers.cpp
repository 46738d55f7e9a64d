#include "features/game/local_bot_helpers.h"

#include "services/chess_notation.h"

QString LocalBotHelpers::moveToUci(const chess::BoardMove& move) {
    QString uci =
        ChessNotation::squareToAlgebraic(move.from) + ChessNotation::squareToAlgebraic(move.to);
    if (const auto promotion = ChessNotation::promoToWire(QString::fromStdString(move.promotion)))
        uci += *promotion;
    return uci;
}
