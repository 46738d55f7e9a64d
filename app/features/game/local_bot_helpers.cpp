/*
 * Holds stateless helpers for the bot game: one turns a board move into UCI text, one asks the
 * engine for a move on a copied game and checks that it is legal there, and one reads a game's end
 * by the rules.
 */
#include "features/game/local_bot_helpers.h"

#include "services/analysis_engine_io.h"
#include "services/chess_notation.h"

QString LocalBotHelpers::moveToUci(const chess::BoardMove& move) {
    QString uci =
        ChessNotation::squareToAlgebraic(move.from) + ChessNotation::squareToAlgebraic(move.to);
    // A suffix is added only when promoToWire maps the promotion piece, so an ordinary move stays
    // as from-square plus to-square.
    if (const auto promotion = ChessNotation::promoToWire(QString::fromStdString(move.promotion)))
        uci += *promotion;
    return uci;
}

QCoro::Task<std::optional<BotReply>> LocalBotHelpers::botUciReply(AnalysisEngine engine,
                                                                  chess::Game game, int level) {
    const QString uci = co_await engine.bestMoveAtLevel(QString::fromStdString(game.fen()), level);
    if (uci.isEmpty()) co_return std::nullopt;
    // The move is looked up before it is played, because whether it captures depends on the
    // position before the move.
    const auto move = game.findMove(uci.toStdString());
    if (!move) co_return std::nullopt;
    const bool capture = move->isCapture();
    if (!game.makeMove(uci.toStdString())) co_return std::nullopt;
    co_return BotReply{capture, uci};
}

std::optional<LocalBotEndState> LocalBotHelpers::endStateFor(const chess::Game& game) {
    if (!game.isGameOver()) return std::nullopt;
    const QString result = QString::fromStdString(game.resultText());
    // A game marked over whose result text still reads "*" is treated as still going on.
    if (result == QStringLiteral("*")) return std::nullopt;
    std::optional<QString> reason;
    switch (game.status()) {
    case chess::GameStatus::Checkmate:
        reason = QStringLiteral("checkmate");
        break;
    case chess::GameStatus::Stalemate:
        reason = QStringLiteral("stalemate");
        break;
    case chess::GameStatus::InsufficientMaterial:
    // These three rule draws all get the reason "draw"; the result text itself comes from the
    // game.
    case chess::GameStatus::ThreefoldRepetition:
    case chess::GameStatus::FiftyMoveRule:
        reason = QStringLiteral("draw");
        break;
    case chess::GameStatus::Ongoing:
        break;
    }
    return LocalBotEndState{result, reason};
}
