/*
 * Turns service codes, results, end reasons and connection-state indices into translated labels.
 * It also pairs SAN plies into numbered rows and formats clock times. Each function is a stateless
 * lookup or calculation.
 */
#include "services/game_presentation.h"

std::optional<QString> GamePresentation::errorLabel(const QString& code) {
    // An empty code means there is no error, so nothing is shown. Any unknown non-empty code gets
    // the generic text.
    if (code.isEmpty()) return std::nullopt;
    if (code == u"illegal_move") return tr("That move is not legal");
    if (code == u"game_over") return tr("The game has already finished");
    if (code == u"rate_limited") return tr("Too many actions, slow down");
    if (code == u"bot_unavailable")
        return tr("The bot cannot play right now. Try a person or play offline.");
    return tr("Something went wrong");
}

QString GamePresentation::resultLabel(const QString& result) {
    if (result == u"1-0") return tr("White wins");
    if (result == u"0-1") return tr("Black wins");
    // Both the PGN form of a draw and the decimal form are accepted.
    if (result == u"1/2-1/2" || result == u"0.5-0.5") return tr("Draw");
    return tr("Game finished");
}

std::optional<QString> GamePresentation::reasonLabel(const std::optional<QString>& reason) {
    if (!reason) return std::nullopt;
    const QString& r = *reason;
    if (r == u"checkmate") return tr("by checkmate");
    if (r == u"resign" || r == u"resignation") return tr("by resignation");
    if (r == u"timeout" || r == u"time" || r == u"flag") return tr("on time");
    if (r == u"stalemate") return tr("by stalemate");
    if (r == u"draw_agreed" || r == u"agreement") return tr("by agreement");
    if (r == u"abort" || r == u"aborted") return tr("game aborted");
    // An unknown reason such as "repetition" gives nullopt, so the caller shows no reason at all.
    // This differs from errorLabel, which falls back to a generic text.
    return std::nullopt;
}

QString GamePresentation::connectionLabel(int stateIndex) {
    switch (stateIndex) {
    case 0:
        return tr("Disconnected");
    case 1:
        return tr("Connecting…");
    case 2:
        return tr("Connected");
    case 3:
        return tr("Reconnecting…");
    // Negative indices also fall here and read "Offline".
    default:
        return tr("Offline");
    }
}

// Even indices are White's plies and the following odd index is Black's reply. For example
// ["e4","e5","Nf3"] gives "1. e4 e5" and "2. Nf3" with no Black move. An empty list gives no rows.
QList<NumberedMove> GamePresentation::numberedMoves(const QStringList& san) {
    QList<NumberedMove> out;
    for (qsizetype i = 0; i < san.size(); i += 2) {
        NumberedMove move{static_cast<int>(i / 2 + 1), san.at(i), std::nullopt};
        if (i + 1 < san.size()) move.black = san.at(i + 1);
        out.append(move);
    }
    return out;
}

// nullopt shows "--:--" and negative times clamp to zero. Under a minute, tenths are shown: 9870
// ms gives "00:09.8". Under an hour the form is mm:ss: 125000 ms gives "02:05". From one hour up
// it is h:mm:ss: 3725000 ms gives "1:02:05".
QString GamePresentation::formatClock(std::optional<qint64> milliseconds) {
    if (!milliseconds) return QStringLiteral("--:--");
    const qint64 ms = std::max<qint64>(0, *milliseconds);
    const qint64 s = ms / 1000;
    const qint64 m = s / 60;
    const qint64 r = s % 60;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    if (s < 60) return two(m) + u':' + two(r) + u'.' + QString::number((ms % 1000) / 100);
    if (m < 60) return two(m) + u':' + two(r);
    return QString::number(m / 60) + u':' + two(m % 60) + u':' + two(r);
}
