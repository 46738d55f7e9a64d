#pragma once

#include "services/move_classification.h"

#include <QString>

// An engine score as the analysis board writes it, from White's side: "+0.35", "−1.20" in
// pawns, "#3" when White mates in three, "#−2" when Black mates in two; "1-0" or "0-1" for a
// mate on the board.
QString evaluationText(const PositionScore& score);

// The same for a screen reader, in the active language: "White is better by 0.35 pawns",
// "Black mates in 2", "Equal".
QString spokenEvaluation(const PositionScore& score);
