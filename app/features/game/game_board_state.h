#pragma once

#include "widgets/board/board_view_state_value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class GameController;

// What the board section and its side panel show, derived from the controller and the size of
// the area: the layout, the toast, the two player cards, the status header, the panel's title
// and tabs, the move list and the actions. The views bind to it and decide nothing themselves.
class GameBoardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/game/game_controller.h")
    Q_PROPERTY(GameController* controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(bool offlineBannerDismissed READ offlineBannerDismissed WRITE
                   setOfflineBannerDismissed NOTIFY changed)

    // The board: what it draws and the moves it offers.
    Q_PROPERTY(BoardViewStateValue boardViewState READ boardViewState NOTIFY changed)
    Q_PROPERTY(QVariantList boardMoves READ boardMoves NOTIFY changed)

    // The shape: "wide" (≥ 1000), "landscape" or "portrait".
    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape NOTIFY changed)
    Q_PROPERTY(bool portrait READ portrait NOTIFY changed)
    Q_PROPERTY(bool local READ local NOTIFY changed)
    Q_PROPERTY(bool bot READ bot NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    // "draw", "offline", "reconnect" or empty.
    Q_PROPERTY(QString toast READ toast NOTIFY changed)
    Q_PROPERTY(bool sideDrawBanner READ sideDrawBanner NOTIFY changed)
    Q_PROPERTY(QString drawOfferPhase READ drawOfferPhase NOTIFY changed)
    Q_PROPERTY(QString connectionLabel READ connectionLabel NOTIFY changed)

    // Player cards.
    Q_PROPERTY(QString opponentName READ opponentName NOTIFY changed)
    Q_PROPERTY(QString opponentClock READ opponentClock NOTIFY changed)
    Q_PROPERTY(bool opponentClockLow READ opponentClockLow NOTIFY changed)
    Q_PROPERTY(bool opponentActive READ opponentActive NOTIFY changed)
    Q_PROPERTY(QString opponentRatingText READ opponentRatingText NOTIFY changed)
    Q_PROPERTY(bool offlineIndicator READ offlineIndicator NOTIFY changed)
    Q_PROPERTY(QString userClock READ userClock NOTIFY changed)
    Q_PROPERTY(bool userClockLow READ userClockLow NOTIFY changed)
    Q_PROPERTY(bool userActive READ userActive NOTIFY changed)
    Q_PROPERTY(QString userRatingText READ userRatingText NOTIFY changed)

    // Side panel.
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed)
    Q_PROPERTY(QString panelIcon READ panelIcon NOTIFY changed)
    // "moves", then "opponent" and/or "chat" when present.
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(bool statusHeaderShown READ statusHeaderShown NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString timeControlText READ timeControlText NOTIFY changed)
    Q_PROPERTY(QString whiteClock READ whiteClock NOTIFY changed)
    Q_PROPERTY(QString blackClock READ blackClock NOTIFY changed)
    Q_PROPERTY(bool whiteClockLow READ whiteClockLow NOTIFY changed)
    Q_PROPERTY(bool blackClockLow READ blackClockLow NOTIFY changed)
    Q_PROPERTY(bool whiteActive READ whiteActive NOTIFY changed)
    Q_PROPERTY(bool blackActive READ blackActive NOTIFY changed)
    // [{key, text, number, white, black}] of the numbered moves: all of them on wide windows,
    // else the 12 up to the one shown. `white` and `black` (null when not played yet) are
    // {ply, san, name, current}: the ply the board shows after the move, its SAN, its spoken
    // name ("12. Knight f3") and whether the board shows the position after it.
    Q_PROPERTY(QVariantList moveRows READ moveRows NOTIFY changed)
    // Looking back through the moves: whether the board shows an earlier position, and which
    // steps are open. "Back to the game" is offered while looking back at a game that goes on.
    Q_PROPERTY(bool viewingHistory READ viewingHistory NOTIFY changed)
    Q_PROPERTY(bool canViewBack READ canViewBack NOTIFY changed)
    Q_PROPERTY(bool canViewForward READ canViewForward NOTIFY changed)
    Q_PROPERTY(bool backToGameShown READ backToGameShown NOTIFY changed)
    // "Move 12 of 40" while looking back, else empty.
    Q_PROPERTY(QString viewingText READ viewingText NOTIFY changed)
    Q_PROPERTY(int moveCount READ moveCount NOTIFY changed)
    Q_PROPERTY(QString lastMove READ lastMove NOTIFY changed)
    Q_PROPERTY(QString botLine READ botLine NOTIFY changed)
    Q_PROPERTY(QString botLineKey READ botLineKey NOTIFY changed)
    Q_PROPERTY(QStringList chatMessages READ chatMessages NOTIFY changed)
    Q_PROPERTY(QVariantList chatChips READ chatChips CONSTANT)
    Q_PROPERTY(bool stripActionsShown READ stripActionsShown NOTIFY changed)
    Q_PROPERTY(QVariantList actions READ actions NOTIFY actionsChanged)

public:
    explicit GameBoardState(QObject* parent = nullptr);

    GameController* controller() const { return m_controller; }
    void setController(GameController* controller);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    qreal height() const { return m_height; }
    void setHeight(qreal height);
    bool offlineBannerDismissed() const { return m_offlineBannerDismissed; }
    void setOfflineBannerDismissed(bool dismissed);

    BoardViewStateValue boardViewState() const;
    QVariantList boardMoves() const;
    // The castling hints for the selected square (-1: none), for the overlay.
    Q_INVOKABLE QVariantList castlingHints(int selectedSquare) const;
    // The finished game in PGN for the analysis board, the players named as on their cards;
    // "" while the game goes on.
    Q_INVOKABLE QString finishedGamePgn() const;

    QString layout() const;
    bool wide() const { return m_width >= 1000; }
    bool landscape() const { return !wide() && m_width > m_height; }
    bool portrait() const { return !wide() && !landscape(); }
    bool local() const;
    bool bot() const;
    bool offline() const { return local() || bot(); }
    QString toast() const;
    bool sideDrawBanner() const { return wide() && drawBannerWanted(); }
    QString drawOfferPhase() const;
    QString connectionLabel() const;

    QString opponentName() const;
    QString opponentClock() const;
    bool opponentClockLow() const;
    bool opponentActive() const;
    QString opponentRatingText() const;
    bool offlineIndicator() const { return offline() && m_offlineBannerDismissed; }
    QString userClock() const;
    bool userClockLow() const;
    bool userActive() const;
    QString userRatingText() const;

    QString panelTitle() const;
    QString panelIcon() const;
    QStringList tabs() const;
    bool statusHeaderShown() const { return !landscape(); }
    QString statusText() const;
    QString timeControlText() const;
    QString whiteClock() const;
    QString blackClock() const;
    bool whiteClockLow() const;
    bool blackClockLow() const;
    bool whiteActive() const;
    bool blackActive() const;
    QVariantList moveRows() const;
    bool viewingHistory() const;
    bool canViewBack() const;
    bool canViewForward() const { return viewingHistory(); }
    bool backToGameShown() const;
    QString viewingText() const;
    int moveCount() const;
    QString lastMove() const;
    QString botLine() const;
    QString botLineKey() const;
    QStringList chatMessages() const;
    static QVariantList chatChips();
    bool stripActionsShown() const { return portrait() && !local(); }
    // What the player can do now, in order, each {id, icon, label}: a local game → "newGame",
    // "flip"; a finished bot or online game → "playAgain", "analyse", "backHome"; a bot game →
    // "resign", and "takeBack" while there is a move to take back; an online game → "abort"
    // until both sides have moved, "resign", "offerDraw". Announced only when it changes, so
    // that the buttons (and the keyboard focus on one) stay while the game goes on.
    QVariantList actions() const { return m_actions; }

signals:
    void changed();
    void actionsChanged();

private:
    QVariantList currentActions() const;
    void refreshActions();
    bool online() const;
    bool connectionLost() const;
    bool drawBannerWanted() const;
    bool botOpponent() const;
    QString serverTurn() const;
    QString userLetter() const;
    QString opponentLetter() const;
    std::optional<qint64> clockOf(const QString& letter) const;

    QPointer<GameController> m_controller;
    QMetaObject::Connection m_connection;
    qreal m_width = 0;
    qreal m_height = 0;
    bool m_offlineBannerDismissed = false;
    bool m_wasOffline = false;
    QVariantList m_actions;
};

// A clock at or below 30 s shows in the error colour.
bool clockIsLow(std::optional<qint64> milliseconds);
