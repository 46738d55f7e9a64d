#pragma once

#include <QStringList>
#include <QVariantList>
#include <optional>

// The rows a move list shows for the SAN moves of a game: [{key, text, number, white, black}],
// `white` and `black` (null when not played yet) being {ply, san, name, current} — the ply shown
// after the move, its SAN, its spoken name ("12. Knight f3") and whether `shownPly` is that ply.
// With `maxRows`, only that many rows: the newest ones, or those up to the row of `shownPly`.
QVariantList moveListRows(const QStringList& san, int shownPly, std::optional<int> maxRows);
