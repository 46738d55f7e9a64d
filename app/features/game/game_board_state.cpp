/*
 * Turns a GameController's state into what the game screen shows: layout, player cards, clocks,
 * toasts, side-panel tabs, action buttons, move rows and the bot's line. setController attaches
 * the controller. After each controller change and each language change, the action list is
 * rebuilt, which emits actionsChanged only when the list differs. changed is emitted so the views
 * re-read everything else, and those values are computed on each read. The size setters and the
 * banner dismissal emit changed as well. Without a controller, each getter returns an empty or
 * neutral value.
 */
#include "game_board_state.h"

#include "features/game/bot_persona.h"
#include "features/game/bot_voice.h"
#include "features/game/game_controller.h"
#include "features/game/quick_chat.h"
#include "l10n/app_localizations.h"
#include "services/game_pgn.h"
#include "services/game_presentation.h"
#include "services/move_list_rows.h"
#include "services/player_name.h"

#include <QDateTime>

// Low at 30 seconds or less: 30000 ms is low and 30001 is not. An unknown clock is never low.
bool clockIsLow(std::optional<qint64> milliseconds) {
    return milliseconds.has_value() && *milliseconds <= 30000;
}

GameBoardState::GameBoardState(QObject* parent) : QObject(parent) {
    // The texts follow a change of language made during the game.
    connect(AppLocalizations::instance(), &AppLocalizations::localeChanged, this, [this] {
        refreshActions();
        emit changed();
    });
}

void GameBoardState::setController(GameController* controller) {
    if (m_controller == controller) return;
    // Drops the old controller's connection first, so a replaced controller no longer drives this
    // state.
    disconnect(m_connection);
    m_controller = controller;
    // The new controller's offline state is the starting point for noticing a later return online.
    m_wasOffline = offline();
    if (controller) {
        m_connection = connect(controller, &GameController::changes, this, [this] {
            // Back online: the next bot game shows its banner again.
            const bool nowOffline = offline();
            if (m_wasOffline && !nowOffline) m_offlineBannerDismissed = false;
            // Updated on every change, so only a transition from offline to online clears the
            // dismissal.
            m_wasOffline = nowOffline;
            refreshActions();
            emit changed();
        });
    }
    refreshActions();
    emit changed();
}

void GameBoardState::setWidth(qreal width) {
    // An unchanged size emits nothing, so repeated resizes to the same value cause no re-read.
    if (qFuzzyCompare(m_width, width)) return;
    m_width = width;
    emit changed();
}

void GameBoardState::setHeight(qreal height) {
    if (qFuzzyCompare(m_height, height)) return;
    m_height = height;
    emit changed();
}

void GameBoardState::setOfflineBannerDismissed(bool dismissed) {
    if (m_offlineBannerDismissed == dismissed) return;
    m_offlineBannerDismissed = dismissed;
    emit changed();
}

BoardViewStateValue GameBoardState::boardViewState() const {
    return m_controller ? BoardViewStateValue(m_controller->state()) : BoardViewStateValue();
}

QVariantList GameBoardState::boardMoves() const {
    // The move list is read through the controller's Qt property rather than a C++ getter.
    return m_controller ? m_controller->property("boardMoves").toList() : QVariantList();
}

QVariantList GameBoardState::castlingHints(int selectedSquare) const {
    return m_controller ? m_controller->castlingHints(selectedSquare) : QVariantList();
}

QString GameBoardState::layout() const {
    // Wide is checked first, so a window that is both wide and landscape reports "wide".
    if (wide()) return QStringLiteral("wide");
    return landscape() ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

bool GameBoardState::local() const {
    return m_controller && m_controller->mode() == GameMode::local;
}

bool GameBoardState::bot() const {
    return m_controller && m_controller->mode() == GameMode::localBot;
}

bool GameBoardState::online() const {
    return m_controller && m_controller->mode() == GameMode::online;
}

bool GameBoardState::connectionLost() const {
    // Never lost while offline, whatever the socket state.
    if (!m_controller || offline()) return false;
    const auto state = m_controller->wsState();
    return state == WsConnectionState::reconnecting || state == WsConnectionState::disconnected ||
           state == WsConnectionState::failed;
}

bool GameBoardState::drawBannerWanted() const {
    return m_controller && !offline() && m_controller->drawOfferPhase() != DrawOfferPhase::none;
}

QString GameBoardState::toast() const {
    if (!m_controller) return {};
    // Priority runs: a draw offer outside the wide layout, then an undismissed offline notice,
    // then a lost connection. The empty string means no toast.
    if (!wide() && drawBannerWanted()) return QStringLiteral("draw");
    if (offline() && !m_offlineBannerDismissed) return QStringLiteral("offline");
    if (connectionLost()) return QStringLiteral("reconnect");
    return {};
}

QString GameBoardState::drawOfferPhase() const {
    return m_controller ? wordOf(m_controller->drawOfferPhase()) : QStringLiteral("none");
}

QString GameBoardState::connectionLabel() const {
    return m_controller ? GamePresentation::connectionLabel(m_controller->wsState()) : QString();
}

QString GameBoardState::serverTurn() const {
    if (!m_controller || !m_controller->serverState()) return {};
    return m_controller->serverState()->turn.value_or(QString());
}

QString GameBoardState::userLetter() const {
    // Side 1 is Black. Any other side, and no controller, give White.
    return m_controller && m_controller->playerSide() == 1 ? QStringLiteral("b")
                                                           : QStringLiteral("w");
}

QString GameBoardState::opponentLetter() const {
    return userLetter() == QLatin1String("w") ? QStringLiteral("b") : QStringLiteral("w");
}

std::optional<qint64> GameBoardState::clockOf(const QString& letter) const {
    if (!m_controller) return std::nullopt;
    // Any letter other than "w" reads Black's clock.
    return letter == QLatin1String("w") ? m_controller->clockWhiteMs()
                                        : m_controller->clockBlackMs();
}

// ---- Player cards ----

QString GameBoardState::opponentName() const {
    if (bot()) return tr("Brevane Bot");
    if (local()) return tr("Opponent");
    if (!m_controller) return {};
    const auto& uid = m_controller->opponentUid();
    // No uid yet reads as waiting. The uid "bot" gets the bot's name rather than the controller's
    // opponent name.
    if (!uid) return tr("Waiting for opponent");
    if (*uid == QLatin1String("bot")) return tr("Brevane Bot");
    // The account id is no name: until the service has named the opponent, or when it does not,
    // the card says who it is by role.
    const QString& name = m_controller->opponentName();
    return name.isEmpty() ? tr("Opponent") : PlayerName::shown(name);
}

QString GameBoardState::opponentClock() const {
    return GamePresentation::formatClock(clockOf(opponentLetter()));
}

bool GameBoardState::opponentClockLow() const {
    return clockIsLow(clockOf(opponentLetter()));
}

bool GameBoardState::opponentActive() const {
    // Only online games mark a card active; local and bot turns are not taken from the server
    // turn.
    return online() && serverTurn() == opponentLetter();
}

QString GameBoardState::opponentRatingText() const {
    if (!m_controller || !m_controller->opponentRating()) return {};
    //: A player card's rating line; %1 is the rating.
    return tr("Rating %1").arg(*m_controller->opponentRating());
}

QString GameBoardState::userClock() const {
    return GamePresentation::formatClock(clockOf(userLetter()));
}

bool GameBoardState::userClockLow() const {
    return clockIsLow(clockOf(userLetter()));
}

bool GameBoardState::userActive() const {
    return online() && serverTurn() == userLetter();
}

QString GameBoardState::userRatingText() const {
    if (!m_controller || !m_controller->playerRating()) return {};
    //: A player card's rating line; %1 is the rating.
    return tr("Rating %1").arg(*m_controller->playerRating());
}

// ---- Side panel ----

bool GameBoardState::botOpponent() const {
    // An opponent in a non-local game also counts as a bot when the controller says so. Local
    // games never do.
    return bot() || (!local() && m_controller && m_controller->opponentIsBot());
}

QString GameBoardState::panelTitle() const {
    if (local()) return tr("Game");
    if (botOpponent()) return tr("Play with bot");
    return tr("Live game");
}

QString GameBoardState::panelIcon() const {
    if (local()) return QStringLiteral("note");
    if (botOpponent()) return QStringLiteral("robot");
    return QStringLiteral("group");
}

QStringList GameBoardState::tabs() const {
    QStringList tabs{QStringLiteral("moves")};
    if (botOpponent() && !landscape()) tabs << QStringLiteral("opponent");
    // Chat only against a human opponent online: not local, not a local bot, and not a bot
    // reported by the controller.
    const bool chat = !local() && !bot() && m_controller && !m_controller->opponentIsBot();
    if (chat) tabs << QStringLiteral("chat");
    return tabs;
}

void GameBoardState::refreshActions() {
    QVariantList actions = currentActions();
    // An equal list emits nothing, so the action buttons are not rebuilt on every controller
    // change.
    if (actions == m_actions) return;
    m_actions = std::move(actions);
    emit actionsChanged();
}

QVariantList GameBoardState::currentActions() const {
    if (!m_controller) return {};
    QVariantList list;
    const auto add = [&list](const char* id, const char* icon, const QString& label) {
        list.append(QVariantMap{{QStringLiteral("id"), QLatin1String(id)},
                                {QStringLiteral("icon"), QLatin1String(icon)},
                                {QStringLiteral("label"), label}});
    };
    // Branch order decides the buttons: local games first, then any finished game, then a running
    // bot game, then a running online game. A finished bot game therefore gets the finished set.
    if (local()) {
        add("newGame", "refresh", tr("New game"));
        add("flip", "rotate", tr("Flip board"));
    } else if (m_controller->result()) {
        add("playAgain", "refresh", tr("New game"));
        //: Opens the finished game on the analysis board.
        add("analyse", "search", tr("Analyse"));
        add("backHome", "home", tr("Home"));
    } else if (bot()) {
        add("resign", "flag", tr("Resign"));
        if (m_controller->canTakeBack()) add("takeBack", "undo", tr("Take back"));
    } else {
        // Abort appears only while the controller allows it. Resign and the draw offer always
        // appear in a running online game.
        if (m_controller->canAbort()) add("abort", "close", tr("Abort"));
        add("resign", "flag", tr("Resign"));
        add("offerDraw", "handshake", tr("Offer draw"));
    }
    return list;
}

QString GameBoardState::finishedGamePgn() const {
    // Only a finished game yields a PGN; otherwise the result is empty.
    if (!m_controller || !m_controller->result()) return {};
    services::GameRecord record;
    record.moves = m_controller->playedUciMoves();
    record.gameResult = *m_controller->result();
    record.endReason = m_controller->reason().value_or(QString());
    // Offline games leave the time control unset.
    if (!offline()) record.entry.timeControl = m_controller->timeControl();
    // Side 0 is White.
    record.asWhite = m_controller->playerSide() == 0;
    //: The player's own name in a game's PGN, as on the player's card.
    const QString you = tr("You");
    record.whiteName = record.asWhite ? you : opponentName();
    record.blackName = record.asWhite ? opponentName() : you;
    // The start is stamped with the export time, in UTC ISO form.
    record.startedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return GamePgn::text(record);
}

QString GameBoardState::statusText() const {
    if (!m_controller) return {};
    if (m_controller->result()) return GamePresentation::resultLabel(*m_controller->result());
    if (local()) return tr("Your turn");
    if (bot())
        return m_controller->localUciMoves().size() % 2 == 0 ? tr("Your turn")
                                                             : tr("Opponent's turn");
    const QString turn = serverTurn();
    if (turn == userLetter()) return tr("Your turn");
    if (turn == opponentLetter()) return tr("Opponent's turn");
    // A server turn that matches neither side, or no turn at all, shows Waiting.
    return tr("Waiting");
}

QString GameBoardState::timeControlText() const {
    // Without a controller, or offline, the card shows No clock instead of a time control.
    if (!m_controller || offline()) return tr("No clock");
    return m_controller->timeControl();
}

QString GameBoardState::whiteClock() const {
    return GamePresentation::formatClock(clockOf(QStringLiteral("w")));
}

QString GameBoardState::blackClock() const {
    return GamePresentation::formatClock(clockOf(QStringLiteral("b")));
}

bool GameBoardState::whiteClockLow() const {
    return clockIsLow(clockOf(QStringLiteral("w")));
}

bool GameBoardState::blackClockLow() const {
    return clockIsLow(clockOf(QStringLiteral("b")));
}

bool GameBoardState::whiteActive() const {
    // Only running online games highlight a clock; a finished game highlights neither.
    return online() && !m_controller->result() && serverTurn() == QLatin1String("w");
}

bool GameBoardState::blackActive() const {
    return online() && !m_controller->result() && serverTurn() == QLatin1String("b");
}

QVariantList GameBoardState::moveRows() const {
    if (!m_controller) return {};
    const QStringList& san = m_controller->sanMoves();
    // The ply the board shows: the last one while it shows the live position. Only the move
    // list of a wide window scrolls; the others keep twelve rows.
    const int shown = m_controller->viewedPly().value_or(static_cast<int>(san.size()));
    return moveListRows(san, shown, wide() ? std::nullopt : std::optional<int>(12));
}

bool GameBoardState::viewingHistory() const {
    return m_controller && m_controller->viewingHistory();
}

bool GameBoardState::canViewBack() const {
    if (!m_controller) return false;
    // Going back is possible while the shown ply is above 0. At the live position the shown ply is
    // the move count, so a game with no moves cannot go back.
    return m_controller->viewedPly().value_or(moveCount()) > 0;
}

bool GameBoardState::backToGameShown() const {
    // Hidden once the game has a result.
    return viewingHistory() && !m_controller->result();
}

QString GameBoardState::viewingText() const {
    if (!viewingHistory()) return {};
    // Example: viewing ply 3 of a 20-move game reads "Move 3 of 20".
    return tr("Move %1 of %2").arg(*m_controller->viewedPly()).arg(moveCount());
}

int GameBoardState::moveCount() const {
    return m_controller ? m_controller->sanMoves().size() : 0;
}

QString GameBoardState::lastMove() const {
    if (!m_controller || m_controller->sanMoves().isEmpty()) return {};
    return m_controller->sanMoves().last();
}

QString GameBoardState::botLine() const {
    if (!m_controller) return {};
    // The bot plays White when the user plays Black.
    const BotLine line = BotPersona::read(m_controller->playerSide() == 1, m_controller->result(),
                                          m_controller->sanMoves());
    return BotVoice::line(line, AppLocalizations::instance()->localeName());
}

QString GameBoardState::botLineKey() const {
    if (!m_controller) return {};
    const BotLine line = BotPersona::read(m_controller->playerSide() == 1, m_controller->result(),
                                          m_controller->sanMoves());
    // The key is the mood's number and the variant, e.g. "7:2", so the bubble animates only when
    // the line itself changes.
    return QString::number(static_cast<int>(line.mood)) + u':' + QString::number(line.variant);
}

QStringList GameBoardState::chatMessages() const {
    if (!m_controller) return {};
    QStringList labels;
    // Only the messages QuickChat::newest keeps, each turned into its label.
    for (const QString& code : QuickChat::newest(m_controller->quickChatMessages()))
        labels << QuickChat::labelFor(code);
    return labels;
}

QVariantList GameBoardState::chatChips() {
    QVariantList chips;
    // One chip per quick-chat code, each map holding the code and its label.
    for (const QString& code : QuickChat::codes())
        chips << QVariantMap{{QStringLiteral("code"), code},
                             {QStringLiteral("label"), QuickChat::labelFor(code)}};
    return chips;
}
