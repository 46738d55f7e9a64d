/*
 * Builds the move list's rows as QVariant maps for the user interface. It takes the numbered pairs
 * from GamePresentation, optionally cuts them to a window of rows, and gives each half-move its
 * ply, its SAN, its spoken name from SpokenMove and whether it is the ply being shown.
 */
#include "services/move_list_rows.h"

#include "services/game_presentation.h"
#include "services/spoken_move.h"

#include <QVariantMap>
#include <algorithm>

QVariantList moveListRows(const QStringList& san, int shownPly, std::optional<int> maxRows) {
    auto rows = GamePresentation::numberedMoves(san);
    if (maxRows && rows.size() > *maxRows) {
        // The window ends at the row holding `shownPly`, which is row (shownPly+1)/2, clamped to
        // between maxRows and the row count. With 30 rows and maxRows 10, shownPly 7 gives rows
        // 1–10 and shownPly 41 gives rows 12–21.
        const qsizetype end = std::clamp<qsizetype>((shownPly + 1) / 2, *maxRows, rows.size());
        rows = rows.mid(end - *maxRows, *maxRows);
    }
    const auto entry = [shownPly](int number, bool black, const QString& move) {
        // White's move in row n leads to ply 2n−1 and Black's to ply 2n, so Black's 12th move is
        // ply 24.
        const int ply = (number - 1) * 2 + (black ? 2 : 1);
        return QVariantMap{{QStringLiteral("ply"), ply},
                           {QStringLiteral("san"), move},
                           {QStringLiteral("name"), SpokenMove::numbered(number, black, move)},
                           {QStringLiteral("current"), ply == shownPly}};
    };
    QVariantList result;
    result.reserve(rows.size());
    for (const NumberedMove& row : rows) {
        QString text = QString::number(row.number) + QStringLiteral(". ") + row.white;
        if (row.black) text += u' ' + *row.black;
        result << QVariantMap{
            {QStringLiteral("key"), text},
            {QStringLiteral("text"), text},
            {QStringLiteral("number"), row.number},
            {QStringLiteral("white"), entry(row.number, false, row.white)},
            {QStringLiteral("black"),
             row.black ? QVariant(entry(row.number, true, *row.black)) : QVariant()}};
    }
    return result;
}
