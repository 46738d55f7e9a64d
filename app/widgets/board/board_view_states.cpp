/*
 * Builds boardViewState values for QML in four ways. fromFen and fromMoves first set up a chess
 * game and then take its view state for an optional side. fromParts assembles a view state field
 * by field, mapping values it does not recognise to empty or default choices. flipped turns an
 * existing value around.
 */
#include "widgets/board/board_view_states.h"

namespace {

// 0 is White and 1 is Black; any other number passes no side.
std::optional<chess::Color> sideOf(int side) {
    if (side == 0) return chess::White;
    if (side == 1) return chess::Black;
    return std::nullopt;
}

} // namespace

BoardViewStateValue BoardViewStates::fromFen(const QString& fen, int side) const {
    chess::Game game;
    // A FEN that fails to load falls back to a default-constructed game.
    if (!game.loadFen(fen.toStdString())) game = chess::Game();
    return BoardViewStateValue(chess::boardViewState(game, sideOf(side)));
}

BoardViewStateValue BoardViewStates::fromMoves(const QStringList& uciMoves, int side) const {
    chess::Game game;
    // Moves are played in order, and the first one the game refuses ends the loop, leaving the
    // earlier moves applied.
    for (const QString& move : uciMoves)
        if (!game.makeMove(move.toStdString())) break;
    return BoardViewStateValue(chess::boardViewState(game, sideOf(side)));
}

BoardViewStateValue BoardViewStates::fromParts(const QStringList& squares, int orientation,
                                               int sideToMove, int lastMoveFrom, int lastMoveTo,
                                               int checkSquare, bool checkmate,
                                               const QString& playState,
                                               bool movesArePremoves) const {
    static const QString kLetters = QStringLiteral("PNBRQKpnbrqk");
    // Values outside 0 to 63, such as -1, become no square.
    const auto square = [](int s) {
        return s >= 0 && s < 64 ? std::optional<chess::Square>(s) : std::nullopt;
    };
    chess::BoardViewState state;
    state.squares.fill(chess::NoPiece);
    for (int s = 0; s < 64 && s < squares.size(); ++s) {
        // An entry counts only when it is a single letter found in kLetters, and its index becomes
        // the piece, so "n" gives 7. Empty, longer or unknown entries, and squares past the end of
        // the list, stay empty.
        const qsizetype i = squares[s].size() == 1 ? kLetters.indexOf(squares[s]) : -1;
        if (i >= 0) state.squares[static_cast<std::size_t>(s)] = static_cast<chess::Piece>(i);
    }
    // Only 1 means Black; every other value gives White.
    state.orientation = orientation == 1 ? chess::Black : chess::White;
    state.sideToMove = sideToMove == 1 ? chess::Black : chess::White;
    state.lastMoveFrom = square(lastMoveFrom);
    state.lastMoveTo = square(lastMoveTo);
    state.checkSquare = square(checkSquare);
    state.checkmate = checkmate;
    // Text that matches none of the three names gives Observing.
    state.playState = playState == QLatin1String("ourTurn")     ? chess::PlayState::OurTurn
                      : playState == QLatin1String("theirTurn") ? chess::PlayState::TheirTurn
                      : playState == QLatin1String("finished")  ? chess::PlayState::Finished
                                                                : chess::PlayState::Observing;
    state.movesArePremoves = movesArePremoves;
    return BoardViewStateValue(std::move(state));
}

BoardViewStateValue BoardViewStates::flipped(const BoardViewStateValue& state) const {
    return BoardViewStateValue(chess::flipped(state.view()));
}
