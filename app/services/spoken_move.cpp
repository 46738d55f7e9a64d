#include "services/spoken_move.h"

namespace {

QString pieceWord(QChar letter) {
    switch (letter.unicode()) {
    case 'K':
        return SpokenMove::tr("King");
    case 'Q':
        return SpokenMove::tr("Queen");
    case 'R':
        return SpokenMove::tr("Rook");
    case 'B':
        return SpokenMove::tr("Bishop");
    case 'N':
        return SpokenMove::tr("Knight");
    }
    return SpokenMove::tr("pawn");
}

QString promotionWord(QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'Q':
        return SpokenMove::tr("queen");
    case 'R':
        return SpokenMove::tr("rook");
    case 'B':
        return SpokenMove::tr("bishop");
    case 'N':
        return SpokenMove::tr("knight");
    }
    return QString(letter);
}

} // namespace

QString SpokenMove::fromSan(const QString& san) {
    QString move = san.trimmed();
    // Annotation marks are not read out.
    while (!move.isEmpty() && (move.back() == u'!' || move.back() == u'?'))
        move.chop(1);
    const bool mate = move.endsWith(u'#');
    const bool check = move.endsWith(u'+');
    if (mate || check) move.chop(1);
    QString words;
    if (move == QLatin1String("O-O-O") || move == QLatin1String("0-0-0")) {
        words = tr("castles queenside");
    } else if (move == QLatin1String("O-O") || move == QLatin1String("0-0")) {
        words = tr("castles kingside");
    } else if (!move.isEmpty()) {
        QString promotion;
        if (const auto eq = move.indexOf(u'='); eq >= 0) {
            promotion = eq + 1 < move.size() ? promotionWord(move.at(eq + 1)) : QString();
            move.truncate(eq);
        }
        const bool piece = QStringLiteral("KQRBN").contains(move.front());
        const QString name = pieceWord(piece ? move.front() : QChar(u'P'));
        if (piece) move.remove(0, 1);
        const bool capture = move.contains(u'x');
        const QString target = move.right(2);
        // What stands before the target square and the capture mark: a file, a rank or a
        // square that tells two pieces apart (the pawn's file when it takes).
        QString from = move.left(move.size() - 2);
        from.remove(u'x');
        words = name;
        if (!from.isEmpty()) words += u' ' + from;
        if (capture)
            //: A move read aloud: %1 the piece (with the file or rank that tells it apart),
            //: %2 the square of the piece it takes.
            words = tr("%1 takes %2").arg(words, target);
        else
            //: A move read aloud: %1 the piece (with the file or rank that tells it apart),
            //: %2 the square it goes to.
            words = tr("%1 %2").arg(words, target);
        //: A move read aloud: %1 the pawn's move, %2 the piece it becomes.
        if (!promotion.isEmpty()) words = tr("%1 promotes to %2").arg(words, promotion);
    }
    //: A move read aloud that mates; %1 is the move.
    if (mate) return tr("%1, checkmate").arg(words);
    //: A move read aloud that gives check; %1 is the move.
    if (check) return tr("%1, check").arg(words);
    return words;
}

QString SpokenMove::numbered(int number, bool black, const QString& san) {
    return QString::number(number) + (black ? QStringLiteral("... ") : QStringLiteral(". ")) +
           fromSan(san);
}
