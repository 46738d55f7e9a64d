/*
 * Reads a game or position into an AnalysisLine and keeps engine evaluations in a cache keyed by
 * FEN, so a position shares one evaluation wherever it occurs in the line. Each load, navigation
 * or played move calls analyseMissing, which starts GameAnalysis from the first position without
 * an evaluation. It records in m_runFens which FEN each index of that run stands for. onEvaluated
 * maps each result back through that list into the cache. Every change ends in update(), which
 * rebuilds the move list and emits changed, from which every property is reread.
 */
#include "features/analysis/analysis_board.h"

#include "features/analysis/analysis_import.h"
#include "features/analysis/evaluation_text.h"
#include "services/analysis_engine_io.h"
#include "services/castling_move_targets.h"
#include "services/spoken_move.h"

#include <QFile>
#include <QVariantMap>
#include <chess/board_adapter.h>
#include <chess/notation.h>

namespace {

// The longest file the board reads: some thousands of games, far more than one needs.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Moves of the best line shown.
constexpr int kBestLinePlies = 8;

} // namespace

AnalysisBoard::AnalysisBoard(QObject* parent) : AnalysisBoard(AnalysisBudget{}, parent) {}

AnalysisBoard::AnalysisBoard(AnalysisBudget budget, QObject* parent)
    : QObject(parent), m_analysis(budget) {
    // Results arrive as indices into the current run; runningChanged only needs the rows rebuilt
    // and `analysing` reread.
    connect(&m_analysis, &GameAnalysis::positionEvaluated, this, &AnalysisBoard::onEvaluated);
    connect(&m_analysis, &GameAnalysis::runningChanged, this, &AnalysisBoard::update);
    connect(&m_analysis, &GameAnalysis::failed, this, [this](const QString& message) {
        // When the engine library is absent, its own failure text is replaced by the plain reason.
        m_engineMessage = AnalysisEngine::isAnalysisSupported()
                              ? message
                              : tr("The analysis engine is not available on this device.");
        emit changed();
    });
    // Set at construction so the view can show the reason before anything is loaded.
    if (!AnalysisEngine::isAnalysisSupported())
        m_engineMessage = tr("The analysis engine is not available on this device.");
}

bool AnalysisBoard::load(const QString& text) {
    const AnalysisImport read = importAnalysisText(text);
    // The line and names are only touched after both steps succeed; on failure only the error
    // fields and the signal change.
    if (!read.ok || !m_line.load(read.startFen, read.moves)) {
        setError(read.errorLine, read.errorText);
        return false;
    }
    m_white = read.white;
    m_black = read.black;
    m_errorText.clear();
    m_errorLine = 0;
    // Each newly loaded game is shown from White's side.
    m_flipped = false;
    // The cache is not cleared, so positions evaluated under an earlier load are not analysed
    // again.
    analyseMissing();
    update();
    return true;
}

bool AnalysisBoard::loadFile(const QUrl& url) {
    // A URL that is not local is handed to QFile as its text.
    QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        setError(0, tr("The file could not be read."));
        return false;
    }
    return load(QString::fromUtf8(file.readAll()));
}

void AnalysisBoard::goTo(int ply) {
    const int before = m_line.ply();
    m_line.setPly(ply);
    // No signal when setPly leaves the ply where it was, e.g. back() at ply 0.
    if (m_line.ply() != before) update();
}

bool AnalysisBoard::playMove(int from, int to, const QString& promotion) {
    const chess::Game game = m_line.gameAt(m_line.ply());
    const chess::BoardMove asked{chess::Square(from), chess::Square(to), promotion.toStdString()};
    // The squares are first resolved for castling, then matched to a legal move of the shown
    // position; none when illegal.
    const auto move = chess::toLibraryMove(game, CastlingMoveTargets::resolve(game, asked));
    if (!move || !m_line.play(QString::fromStdString(chess::moveToUci(*move)))) return false;
    analyseMissing();
    update();
    return true;
}

void AnalysisBoard::backToGame() {
    // On the game's own line there is nothing to undo.
    if (!m_line.offGame()) return;
    m_line.backToGame();
    analyseMissing();
    update();
}

void AnalysisBoard::flip() {
    m_flipped = !m_flipped;
    emit changed();
}

BoardViewStateValue AnalysisBoard::boardViewState() const {
    const chess::Game game = m_line.gameAt(m_line.ply());
    chess::BoardViewState view = chess::boardViewState(game, game.sideToMove());
    // Orientation follows only the flip; the rest of the view is built for the side to move.
    view.orientation = m_flipped ? chess::Black : chess::White;
    return BoardViewStateValue(view);
}

QVariantList AnalysisBoard::boardMoves() const {
    const chess::Game game = m_line.gameAt(m_line.ply());
    const chess::BoardViewState view = chess::boardViewState(game, game.sideToMove());
    QVariantList moves;
    for (const chess::BoardMove& move : CastlingMoveTargets::expandForUi(game, view.moves))
        moves.append(
            QVariantMap{{QStringLiteral("from"), move.from},
                        {QStringLiteral("to"), move.to},
                        {QStringLiteral("promotion"), QString::fromStdString(move.promotion)}});
    return moves;
}

QString AnalysisBoard::players() const {
    // With only White known as "A", this yields "A – ?".
    if (m_white.isEmpty() && m_black.isEmpty()) return {};
    const QString unknown = QStringLiteral("?");
    return QStringLiteral("%1 \u2013 %2")
        .arg(m_white.isEmpty() ? unknown : m_white, m_black.isEmpty() ? unknown : m_black);
}

const PositionEvaluation* AnalysisBoard::evaluationAt(int n) const {
    // Valid n runs from 0 to length, one position more than there are moves.
    if (n < 0 || n > m_line.length()) return nullptr;
    const auto found = m_cache.constFind(m_line.fenAt(n));
    return found == m_cache.cend() ? nullptr : &*found;
}

QVariantList AnalysisBoard::graphPoints() const {
    QVariantList points;
    for (int n = 0; n <= m_line.length(); ++n) {
        const PositionEvaluation* e = evaluationAt(n);
        // −1 is the graph's mark for a position not yet evaluated.
        points.append(e ? whiteExpectedScore(e->score) : -1.0);
    }
    return points;
}

QString AnalysisBoard::evaluationText() const {
    const PositionEvaluation* e = shown();
    return e ? ::evaluationText(e->score) : QString();
}

QString AnalysisBoard::spokenEvaluationText() const {
    const PositionEvaluation* e = shown();
    return e ? spokenEvaluation(e->score) : tr("Not evaluated yet");
}

double AnalysisBoard::whiteShare() const {
    const PositionEvaluation* e = shown();
    return e ? whiteExpectedScore(e->score) : 0.5;
}

int AnalysisBoard::bestMoveFrom() const {
    const PositionEvaluation* e = shown();
    // An empty or unparsable best move gives −1 for both squares.
    const auto move = e ? chess::boardMoveFromUci(e->bestMove.toStdString()) : std::nullopt;
    return move ? int(move->from) : -1;
}

int AnalysisBoard::bestMoveTo() const {
    const PositionEvaluation* e = shown();
    const auto move = e ? chess::boardMoveFromUci(e->bestMove.toStdString()) : std::nullopt;
    return move ? int(move->to) : -1;
}

QString AnalysisBoard::bestLine() const {
    const PositionEvaluation* e = shown();
    if (!e) return {};
    chess::Game game;
    // The engine's line is replayed from the shown position and stops at its first move that is
    // not legal there, so at most eight valid moves show.
    if (!game.loadFen(fen().toStdString())) return {};
    QStringList sans;
    for (const QString& uci : e->line.mid(0, kBestLinePlies)) {
        const auto move = game.findMove(uci.toStdString());
        if (!move) break;
        sans << QString::fromStdString(chess::moveToSan(game.position(), *move));
        game.makeMove(*move);
    }
    return sans.join(QLatin1Char(' '));
}

QString AnalysisBoard::spokenBestMove() const {
    const PositionEvaluation* e = shown();
    if (!e || e->bestMove.isEmpty()) return {};
    // The best move is turned into SAN in the shown position before being spoken.
    return SpokenMove::fromSan(m_line.sanIn(m_line.ply(), e->bestMove));
}

int AnalysisBoard::depth() const {
    const PositionEvaluation* e = shown();
    return e ? e->depth : 0;
}

int AnalysisBoard::evaluatedCount() const {
    int count = 0;
    for (int n = 0; n <= m_line.length(); ++n)
        if (evaluationAt(n)) ++count;
    return count;
}

void AnalysisBoard::analyseMissing() {
    int start = 0;
    // Example: a line of 4 moves has positions 0–4; with 0 and 1 evaluated, start is 2. Every
    // position from start on is run again, even ones already known.
    while (start <= m_line.length() && evaluationAt(start))
        ++start;
    if (start > m_line.length()) {
        // All known: any run is stopped and its index map emptied, so late results are dropped in
        // onEvaluated.
        m_analysis.cancel();
        m_runFens.clear();
        return;
    }
    m_runFens.clear();
    for (int n = start; n <= m_line.length(); ++n)
        m_runFens << m_line.fenAt(n);
    m_engineMessage.clear();
    // The run starts at position start and follows the moves played from it, whose indices match
    // m_runFens.
    m_analysis.analyse(m_line.fenAt(start), m_line.moves().mid(start));
}

void AnalysisBoard::onEvaluated(const PositionEvaluation& evaluation) {
    // Indices outside the current run, including every one after the map is emptied, are ignored.
    if (evaluation.index < 0 || evaluation.index >= m_runFens.size()) return;
    // Stored under the run's FEN, not the line's current one, so moving along the line does not
    // misplace results.
    m_cache.insert(m_runFens[evaluation.index], evaluation);
    update();
}

void AnalysisBoard::update() {
    m_moveList.setRows(analysisMoveRows(m_line, m_cache));
    emit changed();
}

void AnalysisBoard::setError(int line, const QString& text) {
    m_errorLine = line;
    m_errorText = text;
    emit changed();
}
