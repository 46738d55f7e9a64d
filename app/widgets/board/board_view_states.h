#pragma once

#include "widgets/board/board_view_state_value.h"

#include <QObject>
#include <QQmlEngine>

// Makes board view states from positions, for pages that show a board without a game behind it
// (the gallery, tests). `BoardViewStates` in QML.
class BoardViewStates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The position of `fen` seen by `side` (0 White, 1 Black, -1 a spectator); the start
    // position when the text is not a position.
    Q_INVOKABLE BoardViewStateValue fromFen(const QString& fen, int side) const;
    // The position after the UCI moves from the start, with the last of them as the last move;
    // the moves stop at the first one that is not legal.
    Q_INVOKABLE BoardViewStateValue fromMoves(const QStringList& uciMoves, int side) const;
    // A state put together from its parts: 64 FEN letters from a8 (empty text for none), the
    // side at the bottom, the side to move, the last move's squares and the square of a king in
    // check (-1 for none), the play state word ("ourTurn", "theirTurn", "finished",
    // "observing"). The offered moves are given to the board on their own.
    Q_INVOKABLE BoardViewStateValue fromParts(const QStringList& squares, int orientation,
                                              int sideToMove, int lastMoveFrom, int lastMoveTo,
                                              int checkSquare, bool checkmate,
                                              const QString& playState,
                                              bool movesArePremoves) const;
    // The same contents seen from the other side.
    Q_INVOKABLE BoardViewStateValue flipped(const BoardViewStateValue& state) const;
};
