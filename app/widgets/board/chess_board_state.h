#pragma once

#include "widgets/board/board_piece_model.h"
#include "widgets/board/board_square_model.h"
#include "widgets/board/board_view_state_value.h"
#include "widgets/board/typed_move.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <optional>
#include <vector>

// What the board view keeps and decides: the selection, the drag, the premove and the pending
// promotion, over the position and offered moves it is given. `ChessBoard.qml` draws it and
// feeds it the pointer and keys; the only thing it tells the outside is `moveMade`.
class ChessBoardState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Inputs.
    Q_PROPERTY(BoardViewStateValue state READ state WRITE setState NOTIFY stateChanged)
    // The moves the board accepts: UCI texts ("e2e4", "e7e8q", a king onto its own rook for
    // castling) or objects { from, to, promotion } with square numbers.
    Q_PROPERTY(QVariantList moves READ moves WRITE setMoves NOTIFY movesChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    // Whether a move that arrives from outside slides into place.
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)

    // What the view draws.
    Q_PROPERTY(int orientation READ orientation NOTIFY stateChanged)
    Q_PROPERTY(BoardSquareModel* squares READ squares CONSTANT)
    Q_PROPERTY(BoardPieceModel* pieces READ pieces CONSTANT)
    Q_PROPERTY(int selectedSquare READ selectedSquare NOTIFY selectedSquareChanged)
    Q_PROPERTY(int premoveFrom READ premoveFrom NOTIFY premoveChanged)
    Q_PROPERTY(int premoveTo READ premoveTo NOTIFY premoveChanged)
    // The square a piece is being dragged from, and the one under it; -1 when none.
    Q_PROPERTY(int dragSquare READ dragSquare NOTIFY dragChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY dragChanged)
    Q_PROPERTY(int hoverSquare READ hoverSquare NOTIFY dragChanged)
    // The square a promotion is being chosen for (-1: none) and the colour of the pawn.
    Q_PROPERTY(int promotionSquare READ promotionSquare NOTIFY promotionChanged)
    Q_PROPERTY(int promotionColor READ promotionColor NOTIFY promotionChanged)
    // The keyboard's square (-1 until the keys are first used).
    Q_PROPERTY(int focusSquare READ focusSquare WRITE setFocusSquare NOTIFY focusSquareChanged)

public:
    explicit ChessBoardState(QObject* parent = nullptr);

    BoardViewStateValue state() const { return m_state; }
    void setState(const BoardViewStateValue& state);
    QVariantList moves() const { return m_movesInput; }
    void setMoves(const QVariantList& moves);
    bool interactive() const { return m_interactive; }
    void setInteractive(bool on);
    bool animate() const { return m_animate; }
    void setAnimate(bool on);

    int orientation() const { return m_state.orientation(); }
    BoardSquareModel* squares() { return &m_squares; }
    BoardPieceModel* pieces() { return &m_pieces; }
    int selectedSquare() const { return m_selected.value_or(-1); }
    int premoveFrom() const { return m_premove ? m_premove->from : -1; }
    int premoveTo() const { return m_premove ? m_premove->to : -1; }
    int dragSquare() const { return m_drag.value_or(-1); }
    bool dragging() const { return m_drag && m_dragMoved; }
    int hoverSquare() const { return m_hover.value_or(-1); }
    int promotionSquare() const { return m_promotion ? m_promotion->to : -1; }
    int promotionColor() const;
    int focusSquare() const { return m_focus.value_or(-1); }
    void setFocusSquare(int square);

    // The square under a point of a board `side` pixels wide, or -1 off the board.
    Q_INVOKABLE int squareAt(qreal x, qreal y, qreal side) const;
    // The colour of a coordinate drawn on a square of colour `square`: the other square colour,
    // or, when the two are too close to read, the square's own colour darkened or lightened.
    Q_INVOKABLE QColor coordinateColor(const QColor& square, const QColor& other) const;
    // The top-left corner of a square on that board, in units of squares (column, row).
    Q_INVOKABLE QPoint cellOf(int square) const;

    // Pointer: press on a square (-1 off the board), the pointer moved far enough to drag, the
    // square under the dragged piece, release.
    Q_INVOKABLE void press(int square);
    Q_INVOKABLE void startDrag();
    Q_INVOKABLE void dragOver(int square);
    Q_INVOKABLE void release(int square);
    // A tap on a square: the same as a press and a release without moving.
    Q_INVOKABLE void tap(int square);
    // Escape or a right click: drops the drag, the selection, the promotion choice and the
    // premove.
    Q_INVOKABLE void cancel();
    // Moves the keyboard's square by columns and rows as seen on the screen.
    Q_INVOKABLE void moveFocus(int columns, int rows);
    // The piece chosen for the pending promotion ("q", "r", "b", "n").
    Q_INVOKABLE void choosePromotion(const QString& letter);
    Q_INVOKABLE void cancelPromotion();
    // Plays a typed move in SAN ("Nf3", "exd5", "O-O", "e8=Q") or UCI ("e2e4"); false when
    // it is none of the offered moves (or names more than one).
    Q_INVOKABLE bool typeMove(const QString& text);

signals:
    void stateChanged();
    void movesChanged();
    void interactiveChanged();
    void animateChanged();
    void selectedSquareChanged();
    void premoveChanged();
    void dragChanged();
    void promotionChanged();
    void focusSquareChanged();
    // A board move of the player (a premove once its turn has come), with the promotion letter
    // when one was chosen.
    void moveMade(int from, int to, const QString& promotion);
    // Pieces of the piece model have started to slide from their `fromSquare`.
    void slideStarted();

private:
    std::vector<OfferedMove> movesFrom(int square) const;
    bool offers(int from, int to) const;
    std::optional<OfferedMove> offered(const OfferedMove& move) const;
    bool needsPromotion(int from, int to) const;
    BoardPieceModel::Placement placement() const;
    void select(std::optional<int> square);
    void setPremove(std::optional<OfferedMove> premove);
    void endDrag();
    void play(int from, int to, const QString& promotion, bool dragged);
    void finishMove(const OfferedMove& move, bool dragged);
    void queueInputCheck();
    void checkInputs();
    void restoreIfUnanswered(quint64 serial);
    void showPosition(const BoardViewStateValue& before);
    void refreshSquares();

    BoardViewStateValue m_state;
    quint64 m_stateSerial = 0;
    QVariantList m_movesInput;
    std::vector<OfferedMove> m_moves;
    bool m_interactive = true;
    bool m_animate = true;

    BoardSquareModel m_squares;
    BoardPieceModel m_pieces;

    std::optional<int> m_selected;
    std::optional<OfferedMove> m_premove;
    std::optional<int> m_drag;
    bool m_dragMoved = false;
    bool m_pressWasSelected = false;
    std::optional<int> m_pressTarget;
    std::optional<int> m_hover;
    std::optional<OfferedMove> m_promotion; // from and to, waiting for the piece
    bool m_promotionDragged = false;
    std::optional<int> m_focus;
    std::optional<OfferedMove> m_ownMove; // the player's move whose position has not come back yet
    bool m_ownMoveDragged = false;
    bool m_inputCheckQueued = false;
};
