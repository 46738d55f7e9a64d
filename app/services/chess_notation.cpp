/*
 * Converts square numbers to algebraic text, with the file from square % 8 and the rank from 8 −
 * square / 8 (12 → "e7"), and promotions to one lower-case letter.
 */
#include "services/chess_notation.h"

QString ChessNotation::squareToAlgebraic(int square) {
    if (square < 0 || square > 63) return {};
    return QString(QChar('a' + square % 8)) + QChar('0' + 8 - square / 8);
}

std::optional<QString> ChessNotation::promoToWire(const std::optional<QString>& piece) {
    if (!piece || piece->isEmpty()) return std::nullopt;
    return QString(piece->at(0).toLower());
}
