/*
 * Keeps one list row per piece so a piece keeps its row, and so its QML delegate, while it moves.
 * Every mutator (jumpTo, slideTo, place) first calls settle(), so captured rows and slide origins
 * from one change last until the next change and no longer. placement() and rowAt() ignore
 * captured rows, because a captured piece shares its square with the piece that took it. slideTo()
 * checks the whole move on a copy of the placement before touching a row, so a refused move
 * changes nothing.
 */
#include "widgets/board/board_piece_model.h"

#include <QChar>
#include <cctype>

namespace {

// Upper case is white: 'N' gives "wn", 'p' gives "bp".
QString codeOf(char letter) {
    const bool white = std::isupper(static_cast<unsigned char>(letter));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return QString(QLatin1Char(white ? 'w' : 'b')) + QLatin1Char(lower);
}

bool isRook(char letter) {
    return letter == 'R' || letter == 'r';
}

bool isPawn(char letter) {
    return letter == 'P' || letter == 'p';
}

// False when either square is empty, so an empty square never matches any colour.
bool sameColour(char a, char b) {
    return a != '.' && b != '.' &&
           std::isupper(static_cast<unsigned char>(a)) ==
               std::isupper(static_cast<unsigned char>(b));
}

} // namespace

int BoardPieceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_pieces.size());
}

QVariant BoardPieceModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Piece& p = m_pieces[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CodeRole:
        return codeOf(p.letter);
    case LetterRole:
        return QString(QLatin1Char(p.letter));
    case SquareRole:
        return p.square;
    case FromSquareRole:
        return p.fromSquare;
    case CapturedRole:
        return p.captured;
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardPieceModel::roleNames() const {
    return {{CodeRole, "code"},
            {LetterRole, "letter"},
            {SquareRole, "square"},
            {FromSquareRole, "fromSquare"},
            {CapturedRole, "captured"}};
}

BoardPieceModel::Placement BoardPieceModel::placement() const {
    Placement out;
    out.fill('.');
    // A captured row still carries the square it was taken on, which the capturer now holds;
    // skipping it keeps the capturer's letter there.
    for (const Piece& p : m_pieces)
        if (!p.captured) out[static_cast<std::size_t>(p.square)] = p.letter;
    return out;
}

// Captured rows are skipped for the same reason, so this finds the live piece when a capturer and
// its victim share a square.
std::optional<std::size_t> BoardPieceModel::rowAt(int square) const {
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        if (!m_pieces[i].captured && m_pieces[i].square == square) return i;
    return std::nullopt;
}

void BoardPieceModel::changed(std::size_t row) {
    const QModelIndex i = index(static_cast<int>(row));
    emit dataChanged(i, i);
}

void BoardPieceModel::settle() {
    // Runs from the back so that removing a row does not shift the indices still to be visited.
    for (std::size_t i = m_pieces.size(); i-- > 0;) {
        if (!m_pieces[i].captured) continue;
        beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
        m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(i));
        endRemoveRows();
    }
    // Only rows that slid are reported, so delegates standing still are not updated.
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].fromSquare == m_pieces[i].square) continue;
        m_pieces[i].fromSquare = m_pieces[i].square;
        changed(i);
    }
}

void BoardPieceModel::jumpTo(const Placement& target) {
    settle();
    for (std::size_t i = m_pieces.size(); i-- > 0;) {
        const Piece& p = m_pieces[i];
        // A row stays only when the target has its exact letter on its square; a moved or promoted
        // piece is dropped here and comes back as a new row below.
        if (target[static_cast<std::size_t>(p.square)] == p.letter) continue;
        beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
        m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(i));
        endRemoveRows();
    }
    const Placement shown = placement();
    std::vector<Piece> added;
    for (int s = 0; s < 64; ++s) {
        const char letter = target[static_cast<std::size_t>(s)];
        // New rows start with fromSquare equal to square, so they appear without sliding.
        if (letter != '.' && shown[static_cast<std::size_t>(s)] == '.')
            added.push_back({letter, s, s, false});
    }
    if (added.empty()) return;
    const int first = static_cast<int>(m_pieces.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    m_pieces.insert(m_pieces.end(), added.begin(), added.end());
    endInsertRows();
}

bool BoardPieceModel::slideTo(const Placement& target, int from, int to) {
    if (from < 0 || from > 63 || to < 0 || to > 63 || from == to) return false;
    const Placement shown = placement();
    const auto at = [](const Placement& p, int s) { return p[static_cast<std::size_t>(s)]; };
    const char mover = at(shown, from);
    // The mover must be shown on `from`, must leave `from` empty in the target, and must land on
    // `to` as a piece of its own colour, which lets a pawn become a queen.
    if (mover == '.' || at(target, from) != '.' || !sameColour(at(target, to), mover)) return false;

    // Work out the whole change on a copy first; give up on anything the move does not explain.
    Placement after = shown;
    after[static_cast<std::size_t>(from)] = '.';
    after[static_cast<std::size_t>(to)] = at(target, to);
    int taken = at(shown, to) != '.' ? to : -1;
    std::optional<std::pair<int, int>> rook;
    // En passant: an enemy pawn that the target removes, after a pawn move that took nothing on
    // `to`, is the piece taken. For example, a white pawn moves from e5 (28) to d6 (19) with a
    // black pawn on d5 (27); d6 was empty, so taken becomes 27.
    for (int s = 0; s < 64; ++s) {
        const char was = at(after, s);
        const char now = at(target, s);
        if (was == now) continue;
        if (was != '.' && now == '.' && isPawn(was) && isPawn(mover) && !sameColour(was, mover) &&
            taken < 0) {
            taken = s; // en passant
            after[static_cast<std::size_t>(s)] = '.';
        }
    }
    // Castling: a rook of the mover's colour that the target removes is moved to an empty square
    // on its own rank where the target holds it. For example, the white king goes from e1 (60) to
    // g1 (62); the rook on h1 (63) is searched for on squares 56 to 63 and found at f1 (61).
    for (int s = 0; s < 64 && !rook; ++s) {
        const char was = at(after, s);
        if (at(target, s) != '.' || !isRook(was) || !sameColour(was, mover)) continue;
        for (int r = s / 8 * 8; r < s / 8 * 8 + 8; ++r) {
            if (at(after, r) != '.' || at(target, r) != was) continue;
            rook = std::pair(s, r);
            after[static_cast<std::size_t>(s)] = '.';
            after[static_cast<std::size_t>(r)] = was;
            break;
        }
    }
    // Any difference still left, such as a second moved piece, means the move does not explain the
    // target, and no row has been touched yet.
    if (after != target) return false;

    settle();
    // The capture is marked before any slide, while the mover still stands on `from`, so
    // rowAt(taken) can only find the victim.
    if (taken >= 0) {
        const std::size_t row = *rowAt(taken);
        m_pieces[row].captured = true;
        changed(row);
    }
    // The row keeps its place but takes the target's letter, which a promotion changes, and
    // records `s` so that QML slides it from there. rowAt cannot come back empty: each square
    // passed here held a piece in the shown placement.
    const auto slide = [this](int s, int t, char letter) {
        const std::size_t row = *rowAt(s);
        m_pieces[row] = {letter, t, s, false};
        changed(row);
    };
    slide(from, to, at(target, to));
    if (rook) slide(rook->first, rook->second, at(target, rook->second));
    return true;
}

void BoardPieceModel::place(int from, int to) {
    settle();
    const auto moving = rowAt(from);
    // The previous change is settled even when there is nothing to move.
    if (!moving || from == to) return;
    if (const auto taken = rowAt(to)) {
        m_pieces[*taken].captured = true;
        changed(*taken);
    }
    m_pieces[*moving].square = to;
    // fromSquare is set to the new square, so the piece appears there at once instead of sliding,
    // while a taken piece still fades.
    m_pieces[*moving].fromSquare = to;
    changed(*moving);
}
