/*
 * Writes a PositionScore from White's side, once as short board text and once as a translated
 * sentence for a screen reader. For mate scores, value is the count of moves to mate, and 0 means
 * mate is on the board. Centipawn scores show as pawns with two decimals, and the sign is added
 * apart from the number.
 */
#include "features/analysis/evaluation_text.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

// U+2212 MINUS SIGN, used instead of a hyphen for Black's side.
const QChar kMinus(0x2212);

// The translation context of this file's texts.
struct EvaluationTexts {
    Q_DECLARE_TR_FUNCTIONS(EvaluationTexts)
};

QString pawns(int centipawns) {
    // Gives the size of the score only; callers add the sign. Example: -135 gives "1.35".
    return QString::number(std::abs(centipawns) / 100.0, 'f', 2);
}

} // namespace

QString evaluationText(const PositionScore& score) {
    switch (score.kind) {
    case PositionScore::Kind::WhiteMates:
        return score.value == 0 ? QStringLiteral("1-0") : QStringLiteral("#%1").arg(score.value);
    case PositionScore::Kind::BlackMates:
        return score.value == 0 ? QStringLiteral("0-1")
                                : QStringLiteral("#") + kMinus + QString::number(score.value);
    case PositionScore::Kind::Centipawns:
        break;
    }
    // An even score prints "0.00", with no sign.
    if (score.value == 0) return QStringLiteral("0.00");
    return (score.value > 0 ? QStringLiteral("+") : QString(kMinus)) + pawns(score.value);
}

QString spokenEvaluation(const PositionScore& score) {
    switch (score.kind) {
    case PositionScore::Kind::WhiteMates:
        return score.value == 0 ? EvaluationTexts::tr("White has mated")
                                : EvaluationTexts::tr("White mates in %1").arg(score.value);
    case PositionScore::Kind::BlackMates:
        return score.value == 0 ? EvaluationTexts::tr("Black has mated")
                                : EvaluationTexts::tr("Black mates in %1").arg(score.value);
    case PositionScore::Kind::Centipawns:
        break;
    }
    if (score.value == 0) return EvaluationTexts::tr("Equal");
    return (score.value > 0 ? EvaluationTexts::tr("White is better by %1 pawns")
                            : EvaluationTexts::tr("Black is better by %1 pawns"))
        .arg(pawns(score.value));
}
