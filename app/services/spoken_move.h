#pragma once

#include <QString>

// A SAN move as a screen reader should say it, in the active language: "Nf3" is "Knight f3",
// "exd5" "e takes d5", "O-O+" "Castles kingside, check", "e8=Q#" "e8 promotes to queen,
// checkmate". Annotation marks ("!", "?") are left out. Text that is no SAN comes back as it is.
QString spokenSan(const QString& san);
