#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The pieces on the board, one row per piece, so that a piece keeps its row (and its picture)
// while it moves. A row that slides carries the square it comes from; a captured piece stays
// until the next change so that it can fade out.
class BoardPieceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ChessBoardState")

public:
    // FEN letters, '.' for an empty square; a8 first.
    using Placement = std::array<char, 64>;

    enum Role { CodeRole = Qt::UserRole + 1, LetterRole, SquareRole, FromSquareRole, CapturedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What the board shows now (captured pieces left out).
    Placement placement() const;

    // Shows `target` at once, keeping the rows of pieces that stay where they are.
    void jumpTo(const Placement& target);
    // Shows `target` as reached from what is shown by the move `from` → `to` (with the rook of
    // a castling and the pawn taken en passant): the moved pieces slide from their squares and
    // the taken one fades. False, with nothing changed, when that move does not lead there.
    bool slideTo(const Placement& target, int from, int to);
    // Puts the piece on `from` onto `to` at once, the piece there (if any) taken.
    void place(int from, int to);

private:
    struct Piece {
        char letter = '.';
        int square = 0;
        int fromSquare = 0;
        bool captured = false;
    };

    std::optional<std::size_t> rowAt(int square) const;
    void settle(); // drops captured rows; every row stands on its square
    void changed(std::size_t row);

    std::vector<Piece> m_pieces;
};
