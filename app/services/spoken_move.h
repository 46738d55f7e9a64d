#pragma once

#include <QCoreApplication>
#include <QString>

// A move of the move list in words, for screen readers: "12. Knight f3", "12... pawn takes d5",
// "5. castles kingside", "40. pawn e8 promotes to queen, checkmate". Follows the active
// translation.
class SpokenMove {
    Q_DECLARE_TR_FUNCTIONS(SpokenMove)

public:
    // The SAN move in words ("Nxf3+" → "Knight takes f3, check").
    static QString fromSan(const QString& san);
    // The move with its number: "12. " before White's move, "12... " before Black's.
    static QString numbered(int number, bool black, const QString& san);
};
