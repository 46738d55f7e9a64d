/*
 * Wraps the chess adapter's view state as a QML value type. Each getter converts on demand:
 * optional squares become -1, moves become UCI text, and pieces become FEN letters through
 * pieceLetter().
 */
#include "widgets/board/board_view_state_value.h"

#include "chess/square.h"

namespace {

// The two square names followed by the promotion, as in "e7e8q".
QString uciText(const chess::BoardMove& m) {
    return QString::fromStdString(chess::squareName(m.from) + chess::squareName(m.to) +
                                  m.promotion);
}

} // namespace

char pieceLetter(chess::Piece piece) {
    if (piece == chess::NoPiece) return '.';
    // The piece type indexes this letter string, and a white piece is upper-cased, so a white
    // knight's 'n' becomes 'N'.
    const char letter = "pnbrqk"[chess::typeOf(piece)];
    return chess::colorOf(piece) == chess::White ? static_cast<char>(letter - 'a' + 'A') : letter;
}

BoardViewStateValue::BoardViewStateValue() {
    // Every square is filled with NoPiece, so a default-constructed value shows an empty board.
    m_state.squares.fill(chess::NoPiece);
}

BoardViewStateValue::BoardViewStateValue(chess::BoardViewState state) : m_state(std::move(state)) {}

BoardViewStateValue::PlayState BoardViewStateValue::playState() const {
    switch (m_state.playState) {
    case chess::PlayState::OurTurn:
        return PlayState::ourTurn;
    case chess::PlayState::TheirTurn:
        return PlayState::theirTurn;
    case chess::PlayState::Finished:
        return PlayState::finished;
    case chess::PlayState::Observing:
        break;
    }
    // Observing, and any value the switch does not list, ends up here.
    return PlayState::observing;
}

QStringList BoardViewStateValue::moves() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_state.moves.size()));
    for (const chess::BoardMove& m : m_state.moves)
        out << uciText(m);
    return out;
}

QString BoardViewStateValue::placement() const {
    // One character per square, a8 at index 0 and h1 at 63.
    QString out(64, QLatin1Char('.'));
    for (int s = 0; s < 64; ++s)
        out[s] = QLatin1Char(pieceLetter(m_state.squares[static_cast<std::size_t>(s)]));
    return out;
}

QString BoardViewStateValue::pieceAt(int square) const {
    // Squares outside 0 to 63 give an empty text, the same as an empty square.
    if (square < 0 || square > 63) return {};
    const char letter = pieceLetter(m_state.squares[static_cast<std::size_t>(square)]);
    return letter == '.' ? QString() : QString(QLatin1Char(letter));
}

bool operator==(const BoardViewStateValue& a, const BoardViewStateValue& b) {
    const chess::BoardViewState& x = a.m_state;
    const chess::BoardViewState& y = b.m_state;
    // Two values are equal when these fields of the view state match; nothing else is compared.
    return x.squares == y.squares && x.orientation == y.orientation &&
           x.sideToMove == y.sideToMove && x.lastMoveFrom == y.lastMoveFrom &&
           x.lastMoveTo == y.lastMoveTo && x.checkSquare == y.checkSquare &&
           x.checkmate == y.checkmate && x.playState == y.playState && x.moves == y.moves &&
           x.movesArePremoves == y.movesArePremoves && x.history == y.history;
}
