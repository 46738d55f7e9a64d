#pragma once

#include "chess/board_adapter.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

// The board adapter's view state as QML sees it (`boardViewState`): what the board draws and
// which side it is drawn for. Squares are numbered 0 (a8) to 63 (h1); -1 means none.
class BoardViewStateValue {
    Q_GADGET
    QML_VALUE_TYPE(boardViewState)
    Q_PROPERTY(int orientation READ orientation)
    Q_PROPERTY(int sideToMove READ sideToMove)
    Q_PROPERTY(int lastMoveFrom READ lastMoveFrom)
    Q_PROPERTY(int lastMoveTo READ lastMoveTo)
    Q_PROPERTY(int checkSquare READ checkSquare)
    Q_PROPERTY(bool checkmate READ checkmate)
    Q_PROPERTY(PlayState playState READ playState)
    // The offered moves in UCI text ("e2e4", "e7e8q"), premoves when `movesArePremoves`.
    Q_PROPERTY(QStringList moves READ moves)
    Q_PROPERTY(bool movesArePremoves READ movesArePremoves)
    // The piece letters of FEN, one per square ("." for empty), a8 first.
    Q_PROPERTY(QString placement READ placement)

public:
    enum class PlayState { ourTurn, theirTurn, finished, observing };
    Q_ENUM(PlayState)

    BoardViewStateValue();
    explicit BoardViewStateValue(chess::BoardViewState state);

    const chess::BoardViewState& view() const { return m_state; }

    int orientation() const { return m_state.orientation; }
    int sideToMove() const { return m_state.sideToMove; }
    int lastMoveFrom() const { return m_state.lastMoveFrom.value_or(-1); }
    int lastMoveTo() const { return m_state.lastMoveTo.value_or(-1); }
    int checkSquare() const { return m_state.checkSquare.value_or(-1); }
    bool checkmate() const { return m_state.checkmate; }
    PlayState playState() const;
    QStringList moves() const;
    bool movesArePremoves() const { return m_state.movesArePremoves; }
    QString placement() const;

    // The FEN letter of the piece on `square`, or an empty text.
    Q_INVOKABLE QString pieceAt(int square) const;

    friend bool operator==(const BoardViewStateValue& a, const BoardViewStateValue& b);

private:
    chess::BoardViewState m_state;
};

// The FEN letter of a piece ("K" … "p"), or '.' for none.
char pieceLetter(chess::Piece piece);
