/*
 * Finds which offered move a typed text names. readTypedMove strips trailing check and annotation
 * marks, then tries castling, UCI and SAN patterns in that order. Each pattern collects the
 * matching offered moves, and single() accepts them only when they share one from-to pair.
 */
#include "widgets/board/typed_move.h"

#include <QRegularExpression>
#include <cctype>

namespace {

int squareOf(QChar file, QChar rank) {
    // Squares count from a8: file 'e' and rank '2' give (8-2)*8+4 = 52.
    return (u'8' - rank.unicode()) * 8 + (file.unicode() - u'a');
}

char typeOf(char letter) {
    // Upper-casing turns a FEN letter into its piece type whatever its colour; '.' stays '.'.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

// The one move among `candidates` (promotions of one pawn move counting as one), keeping
// `promotion` when it is among them.
std::optional<OfferedMove> single(const std::vector<OfferedMove>& candidates,
                                  const QString& promotion) {
    std::optional<OfferedMove> found;
    for (const OfferedMove& m : candidates) {
        // Offered e7e8q, e7e8r, e7e8b and e7e8n count as one move: with no letter typed the result
        // is e7e8 with an empty letter; with "r" it is e7e8r; two different from-to pairs give
        // nothing.
        if (found && (found->from != m.from || found->to != m.to)) return std::nullopt;
        if (!promotion.isEmpty() && !m.promotion.isEmpty() && m.promotion != promotion) continue;
        found = OfferedMove{m.from, m.to, promotion};
    }
    return found;
}

std::optional<OfferedMove> castling(bool queenSide, const std::array<char, 64>& placement,
                                    const std::vector<OfferedMove>& offered) {
    std::vector<OfferedMove> candidates;
    for (const OfferedMove& m : offered)
        if (typeOf(placement[static_cast<std::size_t>(m.from)]) == 'K' &&
            m.to == m.from + (queenSide ? -2 : 2))
            candidates.push_back(m);
    return single(candidates, {});
}

} // namespace

std::optional<OfferedMove> readTypedMove(const QString& typed,
                                         const std::array<char, 64>& placement,
                                         const std::vector<OfferedMove>& offered) {
    QString text = typed.trimmed();
    // "Nf3+!" becomes "Nf3".
    while (!text.isEmpty() && QStringLiteral("+#!?").contains(text.back()))
        text.chop(1);

    // The backreference requires the same character throughout, O or 0, in either case. A third
    // group means queen side.
    static const QRegularExpression castle(QStringLiteral("^([O0])-\\1(-\\1)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const auto m = castle.match(text); m.hasMatch())
        return castling(m.hasCaptured(2), placement, offered);

    static const QRegularExpression uci(
        QStringLiteral("^([a-h])([1-8])([a-h])([1-8])([qrbnQRBN])?$"));
    // UCI is tried before SAN, since "e2e4" would also match the SAN pattern with e2 as its
    // disambiguation.
    if (const auto m = uci.match(text); m.hasMatch()) {
        const int from = squareOf(m.captured(1).at(0), m.captured(2).at(0));
        const int to = squareOf(m.captured(3).at(0), m.captured(4).at(0));
        std::vector<OfferedMove> candidates;
        for (const OfferedMove& o : offered)
            if (o.from == from && o.to == to) candidates.push_back(o);
        return single(candidates, m.captured(5).toLower());
    }

    static const QRegularExpression san(
        QStringLiteral("^([KQRBN])?([a-h])?([1-8])?[x:]?([a-h])([1-8])(?:=?([QRBNqrbn]))?$"));
    const auto m = san.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Without a piece letter the move is a pawn move. The optional file and rank narrow the
    // from-square, as the e of "exd5" does.
    const char piece = m.hasCaptured(1) ? m.captured(1).at(0).toLatin1() : 'P';
    const int to = squareOf(m.captured(4).at(0), m.captured(5).at(0));
    const QString file = m.captured(2);
    const QString rank = m.captured(3);
    std::vector<OfferedMove> candidates;
    for (const OfferedMove& o : offered) {
        if (o.to != to || typeOf(placement[static_cast<std::size_t>(o.from)]) != piece) continue;
        if (!file.isEmpty() && o.from % 8 != file.at(0).unicode() - u'a') continue;
        // A rank digit maps to a row as squareOf does: '7' gives row 1.
        if (!rank.isEmpty() && o.from / 8 != u'8' - rank.at(0).unicode()) continue;
        candidates.push_back(o);
    }
    return single(candidates, m.captured(6).toLower());
}
