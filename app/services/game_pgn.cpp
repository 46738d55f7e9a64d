/*
 * Writes a history GameRecord as PGN text with the chess library. It fills the tags, replays the
 * UCI moves into the library's game, sets the result and hands everything to writePgn. Two helpers
 * turn the service's time control and end reason into PGN tag values.
 */
#include "services/game_pgn.h"

#include "chess/pgn.h"

#include <QRegularExpression>

// The minutes before the "+" are multiplied by 60 and the increment is kept as it was written, so
// "5+0" becomes "300+0". An empty string and "-" both give "-". Text that is not digits, "+",
// digits, such as "5", gives "?".
QString GamePgn::timeControlTag(const QString& timeControl) {
    if (timeControl.isEmpty() || timeControl == QLatin1String("-")) return QStringLiteral("-");
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\+(\\d+)$"));
    const auto match = pattern.match(timeControl);
    if (!match.hasMatch()) return QStringLiteral("?");
    return QString::number(match.captured(1).toInt() * 60) + u'+' + match.captured(2);
}

// Only the listed reasons are mapped. Checkmate, resignation and any unknown reason all read
// "normal".
QString GamePgn::terminationTag(const QString& endReason) {
    if (endReason == QLatin1String("timeout") || endReason == QLatin1String("time") ||
        endReason == QLatin1String("flag"))
        return QStringLiteral("time forfeit");
    if (endReason == QLatin1String("abandoned") || endReason == QLatin1String("disconnect"))
        return QStringLiteral("abandoned");
    return QStringLiteral("normal");
}

QString GamePgn::text(const services::GameRecord& record) {
    chess::PgnGame pgn;
    const auto tag = [&pgn](const char* name, const QString& value) {
        pgn.setTag(name, value.toStdString());
    };
    tag("Event", QStringLiteral("Brevane"));
    tag("Site", QStringLiteral("Brevane"));
    // "2026-12-17T15:04:05Z" → "2026.12.17"; unknown parts stay "??".
    const QString day = record.startedAt.isEmpty() ? record.endedAt : record.startedAt;
    tag("Date", day.size() >= 10 ? day.left(10).replace(u'-', u'.') : QStringLiteral("????.??.??"));
    tag("Round", QStringLiteral("-"));
    tag("White", record.whiteName.isEmpty() ? QStringLiteral("?") : record.whiteName);
    tag("Black", record.blackName.isEmpty() ? QStringLiteral("?") : record.blackName);
    tag("TimeControl", timeControlTag(record.entry.timeControl));
    tag("Termination", terminationTag(record.endReason));
    // Replay stops at the first move the library refuses, so the PGN holds only the legal prefix
    // of the game.
    for (const QString& move : record.moves)
        if (!pgn.game.makeMove(move.toStdString())) break;
    static const QStringList results{"1-0", "0-1", "1/2-1/2"};
    // Only the three decisive or drawn results are kept; anything else is written as "*".
    pgn.result = results.contains(record.gameResult) ? record.gameResult.toStdString() : "*";
    return QString::fromStdString(chess::writePgn(pgn));
}
