/*
 * Evaluates every position of a game, from its start through each move, one after another on a
 * single worker thread, and reports each result on this object's thread. analyse replays the moves
 * to build one job per position before the worker starts. The worker opens its own engine binding
 * and runs the jobs in order, posting each result as a queued call to deliver. deliver drops
 * results from any run that is no longer current, classifies the move that led to each position,
 * and ends the run after the last one. cancel sets the flag the engine polls and forgets the run.
 */
#include "services/game_analysis.h"

#include "services/analysis_engine_io.h"
#include "services/engine_binding.h"

#include <QByteArray>
#include <atomic>
#include <chess/game.h>
#include <optional>
#include <vector>

namespace {

// The code the engine returns when it saw the cancel flag; the worker then stops quietly and
// reports no failure.
constexpr std::int32_t kCancelled = -9;
// Room for a line of some eighty moves.
constexpr std::int32_t kLineCapacity = 512;

// The score of a position where the game is over: lost for the side mated, else drawn.
std::optional<PositionScore> finalScore(const chess::Game& game) {
    // The side to move is the side that was mated, so the other side wins, with zero moves to
    // mate.
    if (game.isCheckmate())
        return PositionScore::mate(game.sideToMove() == chess::White ? chess::Black : chess::White,
                                   0);
    // A finished game that is not checkmate, such as stalemate, scores as level.
    if (game.isGameOver()) return PositionScore::centipawns(0);
    return std::nullopt;
}

// The engine's answer, from the side to move, seen from White.
PositionScore whiteScore(chess::Color sideToMove, std::int32_t score, std::int32_t mateIn) {
    // For example, Black to move with mateIn 3 gives (true == false), so Black mates in 3. Black
    // to move with score 50 gives -50 for White.
    if (mateIn != 0) {
        const chess::Color winner =
            (mateIn > 0) == (sideToMove == chess::White) ? chess::White : chess::Black;
        return PositionScore::mate(winner, mateIn > 0 ? mateIn : -mateIn);
    }
    return PositionScore::centipawns(sideToMove == chess::White ? score : -score);
}

} // namespace

struct GameAnalysis::Job {
    QByteArray fen;
    chess::Color sideToMove = chess::White;
    // Set only for a final position, which the worker scores without calling the engine.
    std::optional<PositionScore> gameOver;
};

// One game's analysis. The jobs are fixed before the worker starts; the flag is shared with the
// engine, which reads it during its search.
struct GameAnalysis::Run {
    std::vector<Job> jobs;
    // A plain integer because its address is handed to the engine; atomic_ref makes both threads'
    // accesses atomic.
    std::int32_t cancelFlag = 0;

    void cancel() { std::atomic_ref<std::int32_t>(cancelFlag).store(1); }
    bool cancelled() { return std::atomic_ref<std::int32_t>(cancelFlag).load() != 0; }
};

GameAnalysis::GameAnalysis(AnalysisBudget budget, QObject* parent)
    : QObject(parent), m_budget(budget) {
    // One thread, so a new run's task waits until a cancelled run's task has returned, and runs
    // never overlap.
    m_workers.setMaxThreadCount(1);
}

GameAnalysis::~GameAnalysis() {
    if (m_run) m_run->cancel();
    // The worker posts to this object until it ends; a cancelled search ends within moments.
    m_workers.waitForDone();
}

void GameAnalysis::analyse(const QString& startFen, const QStringList& uciMoves) {
    // Cancelling first makes deliver drop any late results from the previous run.
    cancel();
    m_done = 0;
    m_total = 0;
    m_previousScore = {};
    if (!AnalysisEngine::isAnalysisSupported()) {
        stop(AnalysisEngineUnavailable().text());
        return;
    }
    chess::Game game;
    if (!startFen.isEmpty() && !game.loadFen(startFen.toStdString())) {
        stop(QStringLiteral("Not a valid position: %1").arg(startFen));
        return;
    }
    // Shared, so the worker and queued calls keep the run alive after cancel resets m_run;
    // comparing pointers tells the current run from a stale one.
    auto run = std::make_shared<Run>();
    const auto addJob = [&run, &game] {
        run->jobs.push_back(
            {QByteArray::fromStdString(game.fen()), game.sideToMove(), finalScore(game)});
    };
    addJob();
    for (qsizetype i = 0; i < uciMoves.size(); ++i) {
        if (!game.makeMove(uciMoves[i].toStdString())) {
            stop(QStringLiteral("Move %1 (%2) is not legal").arg(i + 1).arg(uciMoves[i]));
            return;
        }
        addJob();
    }

    m_run = run;
    m_total = static_cast<int>(run->jobs.size());
    emit runningChanged();
    emit progressChanged(m_done, m_total);

    m_workers.start([this, run, names = AnalysisEngine::libraryNames(), budget = m_budget] {
        const auto post = [this, run](PositionEvaluation evaluation) {
            QMetaObject::invokeMethod(
                this, [this, run, evaluation] { deliver(run, evaluation); }, Qt::QueuedConnection);
        };
        const auto fail = [this, run](QString message) {
            QMetaObject::invokeMethod(
                this,
                [this, run, message] {
                    if (run == m_run) stop(message);
                },
                Qt::QueuedConnection);
        };
        EngineBinding engine = EngineBinding::open(names);
        // Analysis needs the optional analyse function, which a bound engine may lack.
        if (!engine.bound() || !engine.analyse) {
            fail(AnalysisEngineUnavailable().text());
            engine.close();
            return;
        }
        // Checked before each job, so a cancel between positions stops the loop without starting
        // another search.
        for (std::size_t i = 0; i < run->jobs.size() && !run->cancelled(); ++i) {
            const Job& job = run->jobs[i];
            PositionEvaluation evaluation;
            evaluation.index = static_cast<int>(i);
            if (job.gameOver) {
                evaluation.score = *job.gameOver;
            } else {
                char line[kLineCapacity] = {};
                std::int32_t score = 0, mateIn = 0, depth = 0;
                const std::int32_t code =
                    engine.analyse(job.fen.constData(), budget.maxDepth, budget.budgetMs,
                                   &run->cancelFlag, line, kLineCapacity, &score, &mateIn, &depth);
                if (code == kCancelled) break;
                if (code != 0) {
                    fail(QStringLiteral("ZahakAnalyse failed: %1").arg(code));
                    break;
                }
                evaluation.line =
                    QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // An empty line leaves bestMove empty.
                evaluation.bestMove = evaluation.line.value(0);
                evaluation.depth = depth;
                evaluation.score = whiteScore(job.sideToMove, score, mateIn);
            }
            post(std::move(evaluation));
        }
        engine.close();
    });
}

void GameAnalysis::cancel() {
    if (!m_run) return;
    m_run->cancel();
    m_run.reset();
    emit runningChanged();
}

void GameAnalysis::deliver(const std::shared_ptr<Run>& run, PositionEvaluation evaluation) {
    if (run != m_run) return; // a stopped run's late result
    // Index 0 is the starting position, which no move led to; the mover is the side to move in the
    // position before.
    if (evaluation.index > 0) {
        const chess::Color mover =
            run->jobs[static_cast<std::size_t>(evaluation.index) - 1].sideToMove;
        evaluation.moveClass = classifyMove(m_previousScore, evaluation.score, mover);
    }
    m_previousScore = evaluation.score;
    ++m_done;
    emit positionEvaluated(evaluation);
    // Listeners run during emit and may call cancel or analyse, so the run is checked again.
    if (run != m_run) return; // a listener stopped or replaced it
    emit progressChanged(m_done, m_total);
    if (run != m_run || m_done < m_total) return;
    m_run.reset();
    emit runningChanged();
    emit finished();
}

void GameAnalysis::stop(const QString& failure) {
    cancel();
    emit failed(failure);
}
