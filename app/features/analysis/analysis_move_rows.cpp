/*
 * Turns an AnalysisLine and the evaluations stored by FEN into the move list's rows. classOfMove
 * judges move n from the scores of the positions before and after it. analysisMoveRows builds, for
 * each move, its number label, SAN, mark key and symbol. It also builds a spoken name that adds
 * the judgement, and the engine's best move, when the move is not Good. The three mark helpers map
 * one MoveClass to the stored key, the printed symbol and the translated word.
 */
#include "features/analysis/analysis_move_rows.h"

#include "features/analysis/analysis_line.h"
#include "services/spoken_move.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace {

// The translation context of this file's texts.
struct MoveRowTexts {
    Q_DECLARE_TR_FUNCTIONS(MoveRowTexts)
};

const char* markKey(MoveClass c) {
    switch (c) {
    case MoveClass::Inaccuracy:
        return "inaccuracy";
    case MoveClass::Mistake:
        return "mistake";
    case MoveClass::Blunder:
        return "blunder";
    case MoveClass::Good:
        break;
    }
    // Good has no mark, so its key and symbol are empty.
    return "";
}

const char* markSymbol(MoveClass c) {
    switch (c) {
    case MoveClass::Inaccuracy:
        return "?!";
    case MoveClass::Mistake:
        return "?";
    case MoveClass::Blunder:
        return "??";
    case MoveClass::Good:
        break;
    }
    return "";
}

QString markName(MoveClass c) {
    switch (c) {
    case MoveClass::Inaccuracy:
        return MoveRowTexts::tr("inaccuracy");
    case MoveClass::Mistake:
        return MoveRowTexts::tr("mistake");
    case MoveClass::Blunder:
        return MoveRowTexts::tr("blunder");
    case MoveClass::Good:
        break;
    }
    return {};
}

QString lowerFirst(QString text) {
    // The spoken best move follows a comma inside the sentence, as in "best was bishop e2".
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return text;
}

} // namespace

MoveClass classOfMove(const AnalysisLine& line, const EvaluationCache& cache, int n) {
    const auto before = cache.constFind(line.fenAt(n - 1));
    const auto after = cache.constFind(line.fenAt(n));
    // Until both positions are in the cache, the move counts as Good and shows no mark.
    if (before == cache.cend() || after == cache.cend()) return MoveClass::Good;
    return classifyMove(before->score, after->score, line.moverOf(n));
}

QVariantList analysisMoveRows(const AnalysisLine& line, const EvaluationCache& cache) {
    QVariantList rows;
    for (int n = 1; n <= line.length(); ++n) {
        const bool white = line.moverOf(n) == chess::White;
        const int number = line.moveNumberOf(n);
        const QString san = line.sanMoves()[n - 1];
        const MoveClass judged = classOfMove(line, cache, n);

        QString said = SpokenMove::numbered(number, !white, san);
        if (judged != MoveClass::Good) {
            said = MoveRowTexts::tr("%1, %2").arg(said, markName(judged));
            // A move judged other than Good had both positions cached in classOfMove, so this
            // lookup finds `before`.
            const auto before = cache.constFind(line.fenAt(n - 1));
            // The best move is named only when the engine gave one and the player played something
            // else. It is written in SAN in position n − 1, where it could have been played.
            if (!before->bestMove.isEmpty() && before->bestMove != line.moves()[n - 1])
                said =
                    MoveRowTexts::tr("%1, best was %2")
                        .arg(said,
                             lowerFirst(SpokenMove::fromSan(line.sanIn(n - 1, before->bestMove))));
        }
        QString label;
        // Black's move gets a label only when it is the line's first move (e.g. "12…"); otherwise
        // it shares White's row.
        if (white)
            label = QStringLiteral("%1.").arg(number);
        else if (n == 1)
            label = QStringLiteral("%1\u2026").arg(number);
        // ply is n, the position the move leads to, so "current" marks the move that led to the
        // shown position.
        rows.append(QVariantMap{{QStringLiteral("ply"), n},
                                {QStringLiteral("number"), label},
                                {QStringLiteral("san"), san},
                                {QStringLiteral("mark"), QString::fromLatin1(markKey(judged))},
                                {QStringLiteral("symbol"), QString::fromLatin1(markSymbol(judged))},
                                {QStringLiteral("accessibleName"), said},
                                {QStringLiteral("current"), n == line.ply()}});
    }
    return rows;
}
