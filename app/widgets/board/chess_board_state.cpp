/*
 * Keeps the board view's interaction state over a position and a list of offered moves, and turns
 * pointer, key and typed input into moves. The setters for the position and the moves rebuild the
 * square model and queue a single deferred checkInputs, which drops a selection, drag or promotion
 * the new inputs no longer allow and plays a waiting premove once its turn has come. A move runs
 * press/release (or tap, or typeMove), then play, then an optional promotion choice, then
 * finishMove. finishMove either stores a premove or emits moveMade and queues a check that puts
 * the piece back when no new position answered it. m_stateSerial ties each move to that answer,
 * and showPosition chooses between sliding and jumping the piece model.
 */
#include "widgets/board/chess_board_state.h"

#include "chess/board_adapter.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace {

// Accepts a UCI text, handed to chess::boardMoveFromUci, or a map with from, to and an optional
// promotion. Letters are lowered so "Q" and "q" compare equal. A value that is neither, such as a
// number, becomes an empty map and fails the key check.
std::optional<OfferedMove> parseMove(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) {
        const auto m = chess::boardMoveFromUci(value.toString().toStdString());
        if (!m) return std::nullopt;
        return OfferedMove{m->from, m->to, QString::fromStdString(m->promotion).toLower()};
    }
    const QVariantMap map = value.toMap();
    if (!map.contains(QStringLiteral("from")) || !map.contains(QStringLiteral("to")))
        return std::nullopt;
    const OfferedMove m{map.value(QStringLiteral("from")).toInt(),
                        map.value(QStringLiteral("to")).toInt(),
                        map.value(QStringLiteral("promotion")).toString().toLower()};
    if (m.from < 0 || m.from > 63 || m.to < 0 || m.to > 63) return std::nullopt;
    return m;
}

bool sameMove(const OfferedMove& a, int from, int to) {
    return a.from == from && a.to == to;
}

} // namespace

ChessBoardState::ChessBoardState(QObject* parent) : QObject(parent) {
    refreshSquares();
}

// The old state is kept so showPosition can tell whether a new last move arrived. Bumping the
// serial tells a queued restoreIfUnanswered that the player's move was answered.
void ChessBoardState::setState(const BoardViewStateValue& state) {
    if (state == m_state) return;
    const BoardViewStateValue before = m_state;
    m_state = state;
    ++m_stateSerial;
    showPosition(before);
    refreshSquares();
    emit stateChanged();
    queueInputCheck();
}

// Unparseable entries are dropped: ["e2e4", 5] keeps only e2e4. The raw list is kept so the
// equality check and the getter see exactly what QML set.
void ChessBoardState::setMoves(const QVariantList& moves) {
    if (moves == m_movesInput) return;
    m_movesInput = moves;
    m_moves.clear();
    for (const QVariant& value : moves)
        if (const auto m = parseMove(value)) m_moves.push_back(*m);
    refreshSquares();
    emit movesChanged();
    queueInputCheck();
}

void ChessBoardState::setInteractive(bool on) {
    if (on == m_interactive) return;
    m_interactive = on;
    // Turning interaction off drops any drag, selection, promotion choice and premove.
    if (!on) cancel();
    emit interactiveChanged();
}

void ChessBoardState::setAnimate(bool on) {
    if (on == m_animate) return;
    m_animate = on;
    emit animateChanged();
}

int ChessBoardState::promotionColor() const {
    if (!m_promotion) return 0;
    const QString piece = m_state.pieceAt(m_promotion->from);
    // Lowercase FEN letters are Black, so a lowercase pawn still on the promotion's from-square,
    // which is unchanged while the choice is pending, gives 1.
    return !piece.isEmpty() && piece.at(0).isLower() ? 1 : 0;
}

void ChessBoardState::setFocusSquare(int square) {
    // Any square off the board, including -1, clears the focus.
    const std::optional<int> next =
        square >= 0 && square < 64 ? std::optional<int>(square) : std::nullopt;
    if (next == m_focus) return;
    m_focus = next;
    emit focusSquareChanged();
}

int ChessBoardState::squareAt(qreal x, qreal y, qreal side) const {
    if (side <= 0 || x < 0 || y < 0 || x >= side || y >= side) return -1;
    // The clamp keeps a coordinate that rounds up to 8 on the last square. Example: side 400, x
    // 50, y 375 gives column 1 and row 7, which is square 57 (b1) with White at the bottom and 6
    // (g8) with Black at the bottom.
    const int column = std::clamp(static_cast<int>(std::floor(x * 8 / side)), 0, 7);
    const int row = std::clamp(static_cast<int>(std::floor(y * 8 / side)), 0, 7);
    return orientation() == chess::White ? row * 8 + column : (7 - row) * 8 + (7 - column);
}

QColor ChessBoardState::coordinateColor(const QColor& square, const QColor& other) const {
    // Rec. 709 luminance weights applied directly to the channel values.
    const auto luminance = [](const QColor& c) {
        return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    };
    const double here = luminance(square);
    // Example: luminances 0.8 and 0.3 differ by 0.5, so the other colour is used; with 0.8 and 0.7
    // the square's own colour is darkened, because 0.8 is above 0.5.
    if (std::abs(here - luminance(other)) >= 0.25) return other;
    return here > 0.5 ? square.darker(220) : square.lighter(220);
}

// The inverse of squareAt's mapping: square 57 on a White board is column 1, row 7.
QPoint ChessBoardState::cellOf(int square) const {
    const int column = square % 8;
    const int row = square / 8;
    return orientation() == chess::White ? QPoint(column, row) : QPoint(7 - column, 7 - row);
}

void ChessBoardState::press(int square) {
    if (!m_interactive) return;
    // While the promotion picker is open, any press only closes it.
    if (m_promotion) {
        cancelPromotion();
        return;
    }
    m_pressTarget.reset();
    m_pressWasSelected = false;
    // A press on a target of the selected piece only records the target; release on the same
    // square plays it, so sliding off before releasing plays nothing.
    if (m_selected && square >= 0 && offers(*m_selected, square)) {
        m_pressTarget = square;
        return;
    }
    setPremove(std::nullopt);
    if (square >= 0 && !movesFrom(square).empty()) {
        // Remembers whether this piece was already selected, so that releasing a second click on
        // it without dragging deselects it.
        m_pressWasSelected = m_selected == square;
        select(square);
        m_drag = square;
        m_dragMoved = false;
        m_hover = square;
        emit dragChanged();
    } else {
        select(std::nullopt);
    }
}

void ChessBoardState::startDrag() {
    if (!m_drag || m_dragMoved) return;
    m_dragMoved = true;
    emit dragChanged();
}

void ChessBoardState::dragOver(int square) {
    if (!m_drag) return;
    const std::optional<int> next = square >= 0 ? std::optional<int>(square) : std::nullopt;
    if (next == m_hover) return;
    m_hover = next;
    emit dragChanged();
}

void ChessBoardState::release(int square) {
    if (!m_interactive) return;
    if (m_drag) {
        const int from = *m_drag;
        const bool moved = m_dragMoved;
        endDrag();
        // A drag that ends on another square plays the move only when it is offered; any other
        // drop, including off the board (-1), clears the selection.
        if (moved && square != from) {
            if (square >= 0 && offers(from, square))
                play(from, square, {}, true);
            else
                select(std::nullopt);
        } else if (!moved && square == from && m_pressWasSelected) {
            select(std::nullopt);
        }
        return;
    }
    // Without a drag, only a press that hit a target followed by a release on the same square
    // plays a move.
    const std::optional<int> target = m_pressTarget;
    m_pressTarget.reset();
    if (target && *target == square && m_selected) play(*m_selected, square, {}, false);
}

void ChessBoardState::tap(int square) {
    press(square);
    release(square);
}

void ChessBoardState::cancel() {
    endDrag();
    m_pressTarget.reset();
    cancelPromotion();
    select(std::nullopt);
    setPremove(std::nullopt);
}

void ChessBoardState::moveFocus(int columns, int rows) {
    if (!m_focus) {
        // The first key press only places the focus; later moves are in screen directions and stop
        // at the edges. Example: Black at the bottom with focus 12 (e7) gives cell (3,6); one
        // column right gives (4,6), which is square 11 (d7).
        setFocusSquare(orientation() == chess::White ? 52 : 12); // e2 / e7, near the player
        return;
    }
    const QPoint cell = cellOf(*m_focus);
    const int column = std::clamp(cell.x() + columns, 0, 7);
    const int row = std::clamp(cell.y() + rows, 0, 7);
    setFocusSquare(orientation() == chess::White ? row * 8 + column : (7 - row) * 8 + (7 - column));
}

void ChessBoardState::choosePromotion(const QString& letter) {
    if (!m_promotion) return;
    // Only the first letter counts, in either case, so "Queen" gives "q". Any other text is
    // ignored and the picker stays open.
    const QString piece = letter.left(1).toLower();
    if (piece.isEmpty() || !QStringLiteral("qrbn").contains(piece)) return;
    OfferedMove move = *m_promotion;
    move.promotion = piece;
    m_promotion.reset();
    emit promotionChanged();
    finishMove(move, m_promotionDragged);
}

void ChessBoardState::cancelPromotion() {
    if (!m_promotion) return;
    m_promotion.reset();
    // A dragged pawn was already placed on its target by play, so the pieces are put back to the
    // position.
    if (m_promotionDragged) m_pieces.jumpTo(placement());
    emit promotionChanged();
}

bool ChessBoardState::typeMove(const QString& text) {
    if (!m_interactive) return false;
    const auto move = readTypedMove(text, placement(), m_moves);
    if (!move) return false;
    // Clears any half-made pointer move first. Going through play means a promotion typed without
    // its piece opens the picker.
    cancel();
    play(move->from, move->to, move->promotion, false);
    return true;
}

std::vector<OfferedMove> ChessBoardState::movesFrom(int square) const {
    std::vector<OfferedMove> out;
    // Empty when not interactive, so press selects nothing and refreshSquares marks no targets.
    if (!m_interactive) return out;
    for (const OfferedMove& m : m_moves)
        if (m.from == square) out.push_back(m);
    return out;
}

bool ChessBoardState::offers(int from, int to) const {
    return std::any_of(m_moves.begin(), m_moves.end(),
                       [&](const OfferedMove& m) { return sameMove(m, from, to); });
}

// An offered move without a letter accepts any letter. The player's move is returned with its own
// letter: offered e7e8 with "q" chosen gives e7e8q.
std::optional<OfferedMove> ChessBoardState::offered(const OfferedMove& move) const {
    for (const OfferedMove& m : m_moves)
        if (sameMove(m, move.from, move.to) &&
            (m.promotion.isEmpty() || m.promotion == move.promotion))
            return move;
    return std::nullopt;
}

bool ChessBoardState::needsPromotion(int from, int to) const {
    const QString piece = m_state.pieceAt(from);
    // An uppercase P reaching row 0 (rank 8) or a lowercase p reaching row 7 (rank 1) needs a
    // piece. This does not check that the move is offered; finishMove does that.
    return (piece == QLatin1String("P") && to / 8 == 0) ||
           (piece == QLatin1String("p") && to / 8 == 7);
}

// One letter per square, in the same a8-first order as the view's squares.
BoardPieceModel::Placement ChessBoardState::placement() const {
    BoardPieceModel::Placement out;
    for (int s = 0; s < 64; ++s)
        out[static_cast<std::size_t>(s)] =
            pieceLetter(m_state.view().squares[static_cast<std::size_t>(s)]);
    return out;
}

void ChessBoardState::select(std::optional<int> square) {
    if (square == m_selected) return;
    m_selected = square;
    // The selection's highlight and its targets live in the square model, so it is rebuilt here.
    refreshSquares();
    emit selectedSquareChanged();
}

void ChessBoardState::setPremove(std::optional<OfferedMove> premove) {
    if (premove == m_premove) return;
    m_premove = std::move(premove);
    refreshSquares();
    emit premoveChanged();
}

void ChessBoardState::endDrag() {
    if (!m_drag && !m_hover) return;
    m_drag.reset();
    m_dragMoved = false;
    m_hover.reset();
    emit dragChanged();
}

void ChessBoardState::play(int from, int to, const QString& promotion, bool dragged) {
    // A pawn reaching the last rank without a letter waits for the picker; a dragged pawn is shown
    // on its target in the meantime.
    if (promotion.isEmpty() && needsPromotion(from, to)) {
        select(std::nullopt);
        m_promotion = OfferedMove{from, to, {}};
        m_promotionDragged = dragged;
        if (dragged) m_pieces.place(from, to);
        emit promotionChanged();
        return;
    }
    finishMove({from, to, promotion}, dragged);
}

void ChessBoardState::finishMove(const OfferedMove& move, bool dragged) {
    select(std::nullopt);
    const auto accepted = offered(move);
    // A move that is not offered only snaps a dragged piece back.
    if (!accepted) {
        if (dragged) m_pieces.jumpTo(placement());
        return;
    }
    // While moves count as premoves, the move is stored rather than emitted, and the board keeps
    // showing the current position.
    if (m_state.movesArePremoves()) {
        if (dragged) m_pieces.jumpTo(placement());
        setPremove(*accepted);
        return;
    }
    m_ownMove = *accepted;
    m_ownMoveDragged = dragged;
    if (dragged) m_pieces.place(move.from, move.to);
    // The serial is read before the emit, so a receiver that sets a new state at once has already
    // changed it by the time the queued check runs.
    const quint64 serial = m_stateSerial;
    emit moveMade(accepted->from, accepted->to, accepted->promotion);
    // The caller answers with a new position (at once or on its next step); a move it turns
    // down leaves the position as it was, and the piece goes back.
    QMetaObject::invokeMethod(
        this, [this, serial] { restoreIfUnanswered(serial); }, Qt::QueuedConnection);
}

void ChessBoardState::restoreIfUnanswered(quint64 serial) {
    // A matching serial means no new position arrived, so the piece left on its target goes back.
    if (serial != m_stateSerial) return;
    m_ownMove.reset();
    m_pieces.jumpTo(placement());
}

void ChessBoardState::showPosition(const BoardViewStateValue& before) {
    const BoardPieceModel::Placement target = placement();
    const int from = m_state.lastMoveFrom();
    const int to = m_state.lastMoveTo();
    // The history length catches a last move with the same squares as the one before, as when a
    // knight returns to an earlier square.
    const bool newMove =
        from >= 0 && (from != before.lastMoveFrom() || to != before.lastMoveTo() ||
                      m_state.view().history.size() != before.view().history.size());
    bool slide = m_animate && newMove;
    if (m_ownMove) {
        // The player's own dragged piece already sits on its target, so it is not slid again.
        // m_ownMove is cleared whether or not it matched.
        if (m_ownMoveDragged && sameMove(*m_ownMove, from, to)) slide = false;
        m_ownMove.reset();
    }
    // slideTo may decline, and then the pieces jump instead.
    if (slide && m_pieces.slideTo(target, from, to)) {
        emit slideStarted();
        return;
    }
    m_pieces.jumpTo(target);
}

void ChessBoardState::queueInputCheck() {
    // Several setter calls in one pass of the event loop lead to a single check, so a position and
    // its new moves set one after the other are checked together.
    if (m_inputCheckQueued) return;
    m_inputCheckQueued = true;
    QMetaObject::invokeMethod(this, &ChessBoardState::checkInputs, Qt::QueuedConnection);
}

// Runs once the position and the offered moves have both settled: drops what no longer fits
// and plays the premove when its turn has come.
void ChessBoardState::checkInputs() {
    // The flag is cleared first, so a setter called during the check queues another one.
    m_inputCheckQueued = false;
    if (m_selected && movesFrom(*m_selected).empty()) select(std::nullopt);
    if (m_drag && movesFrom(*m_drag).empty()) endDrag();
    if (m_promotion && !offers(m_promotion->from, m_promotion->to)) cancelPromotion();
    if (!m_premove) return;
    // theirTurn keeps the premove waiting, as does ourTurn while moves still count as premoves.
    // Once it is really our turn, the premove is played only if the board is interactive and the
    // move is still offered. finished and observing drop it.
    switch (m_state.playState()) {
    case BoardViewStateValue::PlayState::theirTurn:
        return;
    case BoardViewStateValue::PlayState::ourTurn:
        if (!m_state.movesArePremoves()) {
            const OfferedMove premove = *m_premove;
            setPremove(std::nullopt);
            if (m_interactive && offered(premove)) finishMove(premove, false);
        }
        return;
    default:
        setPremove(std::nullopt);
    }
}

void ChessBoardState::refreshSquares() {
    BoardSquareModel::Squares squares;
    const int check = m_state.checkSquare();
    for (int s = 0; s < 64; ++s) {
        BoardSquareModel::Square& q = squares[static_cast<std::size_t>(s)];
        q.piece = m_state.pieceAt(s);
        q.selected = m_selected == s;
        // Highlight priority: check or mate, then selected, then premove, then last move. A
        // selected king in check shows the check.
        if (s == check)
            q.highlight =
                m_state.checkmate() ? BoardSquareModel::Checkmate : BoardSquareModel::Check;
        else if (q.selected)
            q.highlight = BoardSquareModel::Selected;
        else if (s == premoveFrom() || s == premoveTo())
            q.highlight = BoardSquareModel::Premove;
        else if (s == m_state.lastMoveFrom() || s == m_state.lastMoveTo())
            q.highlight = BoardSquareModel::LastMove;
    }
    if (m_selected)
        for (const OfferedMove& m : movesFrom(*m_selected)) {
            BoardSquareModel::Square& q = squares[static_cast<std::size_t>(m.to)];
            q.target = true;
            // An empty target square gets a dot, an occupied one gets corners.
            q.marker = q.piece.isEmpty() ? BoardSquareModel::Dot : BoardSquareModel::Corners;
        }
    m_squares.setSquares(squares);
}
