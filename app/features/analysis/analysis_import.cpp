/*
 * Decides from the first non-blank line whether the text is a FEN or a PGN and reads it with the
 * chess library. The outcome is an AnalysisImport, either ok or with a numbered, translated error.
 * A FEN gives a start position and no moves. A PGN gives its first game's start position, moves in
 * UCI, player tags and result.
 */
#include "features/analysis/analysis_import.h"

#include "features/analysis/import_error_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <chess/notation.h>
#include <chess/pgn.h>

namespace {

// The translation context of this file's texts.
struct ImportTexts {
    Q_DECLARE_TR_FUNCTIONS(ImportTexts)
};

AnalysisImport failure(int line, const QString& reason) {
    AnalysisImport result;
    result.errorLine = line;
    result.errorText = ImportTexts::tr("Line %1: %2").arg(line).arg(reason);
    return result;
}

// The text's first line that is not blank, and its number; a FEN stands alone on it.
std::pair<QString, int> firstLine(const QString& text) {
    // Only '\n' splits lines; a trailing '\r' goes with trimmed().
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        // A byte order mark is stripped only from the text's first line.
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
        if (!line.isEmpty()) return {line, int(i) + 1};
    }
    return {{}, 1};
}

// A board field of eight ranks opens a FEN; nothing in a PGN begins that way.
bool looksLikeFen(const QString& line) {
    // "[Event" or "1. e4" cannot match, as '[' and '.' are outside the first field's set and a
    // slash must follow it.
    static const QRegularExpression board(QStringLiteral("^[pnbrqkPNBRQK1-8]+(/[^ ]*){1,}( |$)"));
    return board.match(line).hasMatch();
}

QString tagValue(const chess::PgnGame& game, const char* name) {
    const QString value = QString::fromStdString(game.tag(name));
    // PGN writes "?" for an unknown tag value; it becomes empty here.
    return value == QLatin1String("?") ? QString() : value;
}

} // namespace

AnalysisImport importAnalysisText(const QString& text) {
    const auto [line, lineNumber] = firstLine(text);
    if (line.isEmpty())
        return failure(lineNumber, ImportTexts::tr("there is no game or position in the text"));

    if (looksLikeFen(line)) {
        chess::Game game;
        std::string why;
        // Only the first line is read as the FEN; any lines after it are ignored.
        if (!game.loadFen(line.toStdString(), &why))
            return failure(lineNumber, importErrorReason(why));
        AnalysisImport result;
        result.ok = true;
        result.startFen = QString::fromStdString(game.fen());
        result.result = QString::fromStdString(game.resultText());
        return result;
    }

    // The whole text goes to the PGN reader, not just from the first line on, and only its first
    // game is read.
    const std::string utf8 = text.toStdString();
    chess::PgnReader reader(utf8);
    chess::PgnError error;
    const std::optional<chess::PgnGame> game = reader.next(&error);
    if (!game) {
        // A reader error with no line number falls back to the first non-blank line.
        if (error.line > 0) return failure(error.line, importErrorReason(error.message));
        return failure(lineNumber, ImportTexts::tr("there is no game or position in the text"));
    }
    AnalysisImport result;
    result.ok = true;
    result.startFen = QString::fromStdString(game->startFen());
    for (const chess::Move move : game->game.moves())
        result.moves << QString::fromStdString(chess::moveToUci(move));
    result.white = tagValue(*game, "White");
    result.black = tagValue(*game, "Black");
    result.result = QString::fromStdString(game->result);
    return result;
}
