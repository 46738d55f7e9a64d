#pragma once

#include <QString>
#include <QStringList>

// A game or a position read from what the player pasted or opened: a FEN (one line, the first of
// the text), or a PGN, of which the first game is taken.
struct AnalysisImport {
    bool ok = false;
    QString startFen;  // the position the moves start from
    QStringList moves; // UCI
    QString white;     // from the PGN's tags, empty when unknown ("?")
    QString black;
    QString result;    // "1-0", "0-1", "1/2-1/2" or "*"
    int errorLine = 0; // where the text is broken (1 for the first line)
    QString errorText; // in the active language: "Line 12: illegal move Nf6"
};

AnalysisImport importAnalysisText(const QString& text);
