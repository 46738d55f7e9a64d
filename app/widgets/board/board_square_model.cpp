/*
 * Exposes a fixed list of 64 squares to QML. setSquares() replaces all of them but signals each
 * changed row on its own, so delegates of unchanged squares are not refreshed.
 */
#include "widgets/board/board_square_model.h"

int BoardSquareModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 64;
}

QVariant BoardSquareModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Square& s = m_squares[static_cast<std::size_t>(index.row())];
    switch (role) {
    case PieceRole:
        return s.piece;
    case HighlightRole:
        return s.highlight;
    case MarkerRole:
        return s.marker;
    case SelectedRole:
        return s.selected;
    case TargetRole:
        return s.target;
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardSquareModel::roleNames() const {
    return {{PieceRole, "piece"},
            {HighlightRole, "highlight"},
            {MarkerRole, "marker"},
            {SelectedRole, "selected"},
            {TargetRole, "target"}};
}

void BoardSquareModel::setSquares(const Squares& squares) {
    for (int row = 0; row < 64; ++row) {
        const auto i = static_cast<std::size_t>(row);
        // Uses the member-wise equality of Square; an identical square sends no signal.
        if (m_squares[i] == squares[i]) continue;
        m_squares[i] = squares[i];
        emit dataChanged(index(row), index(row));
    }
}
