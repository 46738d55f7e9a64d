#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <array>

// The 64 squares of the board, a8 first, with what each one shows besides its piece artwork.
class BoardSquareModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ChessBoardState")

public:
    // The colour a square is tinted with, strongest first when several apply.
    enum Highlight { NoHighlight, LastMove, Premove, Selected, Check, Checkmate };
    Q_ENUM(Highlight)
    // The mark of a square the selected piece can move to.
    enum Marker { NoMarker, Dot, Corners };
    Q_ENUM(Marker)

    struct Square {
        QString piece; // FEN letter, empty for none
        Highlight highlight = NoHighlight;
        Marker marker = NoMarker;
        bool selected = false;
        bool target = false;

        friend bool operator==(const Square&, const Square&) = default;
    };
    using Squares = std::array<Square, 64>;

    enum Role { PieceRole = Qt::UserRole + 1, HighlightRole, MarkerRole, SelectedRole, TargetRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Squares& squares() const { return m_squares; }
    // Reports the squares that changed.
    void setSquares(const Squares& squares);

private:
    Squares m_squares{};
};
