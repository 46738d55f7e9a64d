#pragma once

#include "services/game_analysis.h"

#include <QHash>
#include <QString>
#include <QVariantList>

class AnalysisLine;

// Evaluations of positions by their FEN.
using EvaluationCache = QHash<QString, PositionEvaluation>;

// The judgement of move n (1-based) of the line, once both positions around it are evaluated.
MoveClass classOfMove(const AnalysisLine& line, const EvaluationCache& cache, int n);

// One entry per move of the line, for the move list: { ply (the position it leads to), number
// ("12." before White's move, "12…" before Black's when it opens a row), san, mark ("",
// "inaccuracy", "mistake" or "blunder"), symbol ("?!", "?", "??" or ""), accessibleName
// ("12. Knight f3, mistake, best was bishop e2"), current (it is the move shown) }.
QVariantList analysisMoveRows(const AnalysisLine& line, const EvaluationCache& cache);
