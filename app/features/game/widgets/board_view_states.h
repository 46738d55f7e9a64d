#pragma once

#include "features/game/widgets/board_view_state_value.h"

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
    // The same contents seen from the other side.
    Q_INVOKABLE BoardViewStateValue flipped(const BoardViewStateValue& state) const;
};
